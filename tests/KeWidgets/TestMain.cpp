// The widget tests run in a QApplication on a private Xvfb display, with the library's classes
// registered as the program registers them.
#include "KeFoundationRegistry.h"
#include "PrivateDisplay.h"

#include <QApplication>

std::string gDisplayFailure;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    registerKeFoundationClasses();
    return runTestsOnPrivateDisplay<QApplication>("KeWidgetsTests", "1280x800x24");
}
