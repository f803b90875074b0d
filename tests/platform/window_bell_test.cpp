// The warning beep: always counted; on X11 it sounds at the pitch and for the length asked
// for and leaves the server's bell as it found it; offscreen it makes no sound at all.
#include <QGuiApplication>
#include <cstdlib>
#include <qguiapplication_platform.h>
#include <string>
#include <vector>

#include "platform/qt/bell.h"
#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

// A server of lies: it records what it is asked and answers the settings it was given.
std::vector<std::string> g_calls;
bool g_readable = true;
uint16_t g_pitch = 400, g_duration = 100;

xcb_get_keyboard_control_cookie_t fake_get(xcb_connection_t*) {
  g_calls.push_back("get");
  return {7};
}
xcb_get_keyboard_control_reply_t* fake_get_reply(xcb_connection_t*, xcb_get_keyboard_control_cookie_t c,
                                                 xcb_generic_error_t**) {
  if (!g_readable || c.sequence != 7) return nullptr;
  auto* r = static_cast<xcb_get_keyboard_control_reply_t*>(std::calloc(1, sizeof(xcb_get_keyboard_control_reply_t)));
  r->bell_pitch = g_pitch;
  r->bell_duration = g_duration;
  return r;
}
xcb_void_cookie_t fake_change(xcb_connection_t*, uint32_t mask, const void* values) {
  auto* v = static_cast<const uint32_t*>(values);
  g_calls.push_back("change " + std::to_string(mask) + " " + std::to_string(v[0]) + " " + std::to_string(v[1]));
  return {1};
}
xcb_void_cookie_t fake_bell(xcb_connection_t*, int8_t percent) {
  g_calls.push_back("bell " + std::to_string(percent));
  return {2};
}
int fake_flush(xcb_connection_t*) {
  g_calls.push_back("flush");
  return 1;
}
const detail::XcbBellCalls kFake = {fake_get, fake_get_reply, fake_change, fake_bell, fake_flush};

TEST(Bell, ItRingsAtThePitchAndLengthAskedAndPutsTheServersBack) {
  auto* c = reinterpret_cast<xcb_connection_t*>(&g_calls);  // never looked into by the fakes
  g_calls.clear();
  EXPECT_TRUE(detail::ring_x_bell(c, kFake, 1000, 70));
  const std::string mask = std::to_string(XCB_KB_BELL_PITCH | XCB_KB_BELL_DURATION);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"get", "change " + mask + " 1000 70", "bell 0",
                                               "change " + mask + " 400 100", "flush"}));
  // Settings that cannot be read are never changed: the caller sounds the plain bell.
  g_calls.clear();
  g_readable = false;
  EXPECT_FALSE(detail::ring_x_bell(c, kFake, 1000, 70));
  g_readable = true;
  EXPECT_EQ(g_calls, (std::vector<std::string>{"get"}));
  EXPECT_FALSE(detail::ring_x_bell(nullptr, kFake, 1000, 70));
}

TEST_F(WindowTest, OffscreenTheBeepIsOnlyCounted) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_FALSE(detail::sound_bell(1000, 70));
  beep(1000, 70);
  EXPECT_EQ(beep_count(), 1);
}

TEST_F(WindowTest, OnAnXServerTheBeepHasItsPitchAndLengthAndLeavesTheBellAsItWas) {
  if (!in_child_on_x_server()) return;
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* c = x11->connection();
  const detail::XcbBellCalls* x = detail::loaded_xcb_bell_calls();
  ASSERT_NE(x, nullptr);
  auto settings = [&] {
    xcb_get_keyboard_control_reply_t* r = x->get_reply(c, x->get(c), nullptr);
    EXPECT_NE(r, nullptr);
    std::pair<int, int> got = r ? std::pair<int, int>{r->bell_pitch, r->bell_duration} : std::pair<int, int>{};
    std::free(r);
    return got;
  };
  const uint32_t known[] = {440, 150};
  x->change(c, XCB_KB_BELL_PITCH | XCB_KB_BELL_DURATION, known);
  EXPECT_EQ(settings(), (std::pair<int, int>{440, 150}));
  EXPECT_TRUE(detail::sound_bell(1000, 70));
  EXPECT_EQ(settings(), (std::pair<int, int>{440, 150}));
  beep(1000, 70);
  EXPECT_EQ(beep_count(), 1);
  EXPECT_EQ(settings(), (std::pair<int, int>{440, 150}));
}

}  // namespace
}  // namespace wt
