// This process's number and start, read together, as another process would
// ask them of it; a child of a fork tells its own.
#include "platform/host/process_identity.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProcessIdentityTest, AProcessTellsItsOwnNumberAndStart) {
    const Host::OwnProcess own = Host::ThisProcess();
    EXPECT_EQ(own.Pid, static_cast<long>(getpid()));
    EXPECT_EQ(own.Start, Host::ProcessStartTime(getpid()));
    const pid_t child = fork();
    if (child == 0) {
        const Host::OwnProcess mine = Host::ThisProcess();
        _exit(mine.Pid == static_cast<long>(getpid()) &&
                      mine.Start == Host::ProcessStartTime(getpid())
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
