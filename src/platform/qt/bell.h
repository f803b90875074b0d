#pragma once
// Inside the Qt module: the warning beep with the pitch and length the program asks for,
// where the display lets a client set them. On X11 the core protocol's keyboard control
// sets the bell's pitch and duration for the whole server; they are put back right after
// the bell, which the server sounds with the values it has when the request arrives.
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace win::detail {

// The xcb calls the bell needs, found in the libxcb that Qt's xcb platform has loaded.
struct XcbBellCalls {
  xcb_get_keyboard_control_cookie_t (*get)(xcb_connection_t*);
  xcb_get_keyboard_control_reply_t* (*get_reply)(xcb_connection_t*, xcb_get_keyboard_control_cookie_t,
                                                 xcb_generic_error_t**);
  xcb_void_cookie_t (*change)(xcb_connection_t*, uint32_t, const void*);
  xcb_void_cookie_t (*bell)(xcb_connection_t*, int8_t);
  int (*flush)(xcb_connection_t*);
};
// The calls of the loaded libxcb, or nullptr where there is none.
const XcbBellCalls* loaded_xcb_bell_calls();

// Sounds the bell at `hz` for `ms` on `c` and puts the server's pitch and duration back;
// false (and nothing sent) when the server's settings cannot be read.
bool ring_x_bell(xcb_connection_t* c, const XcbBellCalls& x, int hz, int ms);

// The beep: true when its pitch and length were the ones asked for (X11), false when the
// display's own bell sounded instead (or, offscreen, nothing at all).
bool sound_bell(int hz, int ms);

}  // namespace win::detail
