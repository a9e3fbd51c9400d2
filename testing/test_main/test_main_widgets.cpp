// Entry of the test programs that create widgets (run on the offscreen platform).
#include "testing/test_main/run_tests.h"

#include <QApplication>

int main(int argc, char **argv)
{
    return runTestsInFreshHome<QApplication>(argc, argv);
}
