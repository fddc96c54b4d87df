#pragma once
// One QApplication for a whole test executable.

#include <QApplication>

namespace vela::test {

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "vela-skin-test";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

}  // namespace vela::test
