#include "platform/dos/program_files.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    // The help file beside the test program in the build tree must not answer
    // for tests that never asked for it.
    ProgramFiles::SetProgramDirectory("");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
