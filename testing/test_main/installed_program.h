// Tests that run a program of the system check for it first, so that a machine
// without it fails with the program's name rather than an unexplained exit code.
#pragma once

#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

inline testing::AssertionResult programInstalled(const QString &name)
{
    if (!QStandardPaths::findExecutable(name).isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the program \"" << name.toStdString()
                                       << "\" is not installed; scripts/install-deps installs it";
}
