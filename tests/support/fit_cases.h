#pragma once
// The scales and font sizes users run with, for the tests that hold texts to fitting their
// widgets: each case runs at its scale in a child process of the test binary, with the
// application font made larger by its factor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <ostream>

#include "support/child_run.h"

namespace testsupport {

struct FitCase {
  const char* what;
  const char* scale;  // QT_SCALE_FACTOR of a child run; nullptr: this process
  double font;        // the application font's size times this
};

inline void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }

inline const FitCase kFitCases[] = {{"1x", nullptr, 1.0},
                                    {"1.5x", "1.5", 1.0},
                                    {"2x", "2", 1.0},
                                    {"larger font", nullptr, 1.25},
                                    {"larger font still", nullptr, 1.5},
                                    {"a little larger font", nullptr, 1.1},
                                    {"larger font at 2x", "2", 1.25}};

// Whether this process runs the case's checks: a case of another scale runs them in a child
// (in the parent, false, and the test has failed when the child did).
inline bool runs_here(const FitCase& c) {
  if (!c.scale) return true;
  if (!in_child_process({{"QT_SCALE_FACTOR", c.scale}})) return false;
  EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray(c.scale));
  return true;
}

// `f` made larger (or smaller) by `factor`, in points or in pixels as it is given.
inline QFont scaled_font(const QFont& f, double factor) {
  QFont out = f;
  if (f.pointSizeF() > 0) out.setPointSizeF(f.pointSizeF() * factor);
  else out.setPixelSize(static_cast<int>(f.pixelSize() * factor));
  return out;
}

}  // namespace testsupport
