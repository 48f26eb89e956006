// One QApplication for every test, and a helper mode in which the binary holds a program's
// instance lock for the single-instance tests (they need a second, real process).

#include "toolkit/program.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--hold-instance-lock") == 0) {
        toolkit::SingleInstanceGuard guard(argv[2]);
        std::cout << (guard.alreadyRunning() ? "running" : "held") << std::endl;
        // Holds the lock until the parent closes our input or kills us.
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
