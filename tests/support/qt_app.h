#pragma once
// One QApplication for a whole test executable, made on first use and destroyed when the tests
// end (a QApplication left to static destruction outlives parts of Qt and crashes at exit).

#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

namespace vela::test {

inline std::unique_ptr<QApplication>& ApplicationSlot() {
  static std::unique_ptr<QApplication> application;
  return application;
}

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "vela-test";
  static char* argv[] = {name, nullptr};
  auto& application = ApplicationSlot();
  if (!application) application = std::make_unique<QApplication>(argc, argv);
  return *application;
}

class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { ApplicationSlot().reset(); }
};

inline ::testing::Environment* const kApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace vela::test
