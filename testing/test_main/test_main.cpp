// Entry of the test programs without widgets.
#include "testing/test_main/run_tests.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    return runTestsInFreshHome<QCoreApplication>(argc, argv);
}
