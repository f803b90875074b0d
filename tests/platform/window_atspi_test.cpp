// The status line as a screen reader meets it on the accessibility bus (AT-SPI): a new
// message is announced as the status bar's text changing to it. Runs on an X server of its
// own with a private session bus, from which the accessibility bus is started as on a desktop.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

constexpr int kAddMode = 2550;      // the Add Mode dialog
constexpr int kAddModeStatus = 2474;  // its status line
const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";

// A session bus of its own (dbus-daemon) for as long as it lives; address() is "" when it
// could not be started. Its runtime directory keeps the accessibility bus it starts out of
// the user's home.
class SessionBus {
 public:
  SessionBus() {
    dir_ = ::testing::TempDir() + "devadodu-bus-" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    const std::string cmd = "env XDG_RUNTIME_DIR='" + dir_ +
                            "' dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char line[512];
      if (std::fgets(line, sizeof line, p)) address_ = std::string(line, std::strcspn(line, "\n"));
      if (std::fgets(line, sizeof line, p)) pid_ = std::atoi(line);
      pclose(p);
    }
    if (pid_ <= 0) address_.clear();
  }
  ~SessionBus() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  const std::string& address() const { return address_; }
  const std::string& runtime_dir() const { return dir_; }

 private:
  std::string address_, dir_;
  int pid_ = -1;
};

}  // namespace

// What the accessibility bus carries of text changes, in order.
class TextChanges : public QObject {
  Q_OBJECT

 public:
  struct Change {
    QString kind;  // "insert" or "delete"
    QString text;
  };
  std::vector<Change> changes;

 public slots:
  void got(const QDBusMessage& m) {
    const QList<QVariant> a = m.arguments();
    if (a.size() < 4) return;
    changes.push_back({a[0].toString(), a[3].value<QDBusVariant>().variant().toString()});
  }
};

namespace {

bool announced(const TextChanges& t, const QString& text) {
  for (const TextChanges::Change& c : t.changes)
    if (c.kind == QLatin1String("insert") && c.text == text) return true;
  return false;
}

TEST_F(WindowTest, ANewStatusMessageIsAnnouncedOnTheAccessibilityBus) {
  const char* child = std::getenv("DEVADODU_TEST_CHILD");
  if (!child || *child != '1') {
    if (access(kLauncher, X_OK) != 0) GTEST_SKIP() << "no accessibility bus here: " << kLauncher << " (at-spi2-core) is missing";
    SessionBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "no session bus here: dbus-daemon did not start";
    testsupport::in_child_on_x_server({{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                       {"XDG_RUNTIME_DIR", bus.runtime_dir()},
                                       {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
    return;
  }
  ASSERT_TRUE(widgets());
  QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", QDBusConnection::sessionBus());
  QDBusReply<QString> address = launcher.call("GetAddress");
  ASSERT_TRUE(address.isValid()) << address.error().message().toStdString();
  QDBusConnection a11y = QDBusConnection::connectToBus(address.value(), "devadodu-listener");
  ASSERT_TRUE(a11y.isConnected()) << a11y.lastError().message().toStdString();
  TextChanges seen;
  ASSERT_TRUE(a11y.connect(QString(), QString(), "org.a11y.atspi.Event.Object", "TextChanged", &seen,
                           SLOT(got(QDBusMessage))));
  // A screen reader says which events it wants; the application sends only those.
  QDBusMessage listen = QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                                       "org.a11y.atspi.Registry", "RegisterEvent");
  listen << QStringLiteral("object:text-changed");
  QDBusMessage r = a11y.call(listen);
  ASSERT_NE(r.type(), QDBusMessage::ErrorMessage) << r.errorMessage().toStdString();

  Window d = keep(load_dialog(kDesktop, kDesktop, nullptr, kAddMode));
  ASSERT_NE(d, 0u);
  show(d, true);
  QElapsedTimer clock;
  clock.start();
  while (!QAccessible::isActive() && clock.elapsed() < 5000) QTest::qWait(20);
  ASSERT_TRUE(QAccessible::isActive()) << "Qt did not connect to the accessibility bus";
  QTest::qWait(200);  // the registry tells the application of the listener

  const char* messages[] = {"This value must be at least 1.", "The path must contain a colon (as in C:\\TCPIP)."};
  for (const char* m : messages) {
    SCOPED_TRACE(m);
    seen.changes.clear();
    set_text(window_from_id(d, kAddModeStatus), m);
    clock.restart();
    while (!announced(seen, QString::fromLatin1(m)) && clock.elapsed() < 5000) QTest::qWait(20);
    EXPECT_TRUE(announced(seen, QString::fromLatin1(m))) << seen.changes.size() << " text changes, none inserting it";
  }
  a11y.disconnect(QString(), QString(), "org.a11y.atspi.Event.Object", "TextChanged", &seen, SLOT(got(QDBusMessage)));
  QDBusConnection::disconnectFromBus("devadodu-listener");
}

}  // namespace
}  // namespace wt

#include "window_atspi_test.moc"
