// The fixture for tests that need Qt. Its windows exist only in memory.
#pragma once

#include <QApplication>
#include <QTest>

#include "harness/machine_test.h"

namespace mirvo {

struct QtTest : MachineTest {
    std::array<std::string, 3> command{"mirvo", "-platform", "offscreen"};
    std::array<char*, 3> arguments{command[0].data(), command[1].data(), command[2].data()};
    int argument_count = arguments.size();
    QApplication application{argument_count, arguments.data()};
};

}  // namespace mirvo
