// The main of the whole-program tests that link copies on network play's fixed ports
// 1500 and 1501. Before any thread starts, the test takes a network of its own where the
// system gives one: the copies it starts bind those ports there, apart from every other
// run on the machine (a second whole run of the tests beside this one included). Where
// the system gives none the ports are the machine's, and CTest runs these tests one at a
// time (red.cmake).
#include "red_propia.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!testsupport::RedPropia())
        std::fprintf(stderr, "no network of its own here: the copies bind the machine's ports 1500 and 1501\n");
    return RUN_ALL_TESTS();
}
