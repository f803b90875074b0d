// The main window on the demo workstation, rendered offscreen into the build directory
// (main-window.png) for the documentation.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "fixture.h"
#include "platform/window/records.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"

namespace shelltest {
namespace {

TEST_F(DemoWorkstation, MainWindowRendersWithItsNotebook) {
  ASSERT_TRUE(dv::open_main_window());
  win::process_pending();
  QWidget* w = win::widget_of(dv::hwndMainWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle().toStdString(), "Veltro Configuration");
  EXPECT_FALSE(win::nb_pages(dv::hwndNotebook).empty());  // the demo has every component installed
  QImage image = w->grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 400);
  EXPECT_GT(image.height(), 190);
  EXPECT_TRUE(image.save(QString::fromStdString(std::string(DEVADODU_BUILD_DIR) + "/main-window.png")));
}

}  // namespace
}  // namespace shelltest
