// The names of an open directory, from its start or from where its reading
// stands, and an answer that tells a whole listing from a failed one.
#include "platform/host/directory_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace {

TEST(DirectoryNamesTest, EveryNameIsListedFromTheStartOrFromWhereTheReadingStands) {
    char pattern[] = "/tmp/quorvant-names.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    std::set<std::string> made = {".", ".."};
    for (int i = 0; i < 300; ++i) { // more than one read of the directory holds
        const std::string name = "file-" + std::to_string(i) + std::string(40, 'x');
        std::ofstream(dir / name) << "x";
        made.insert(name);
    }
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::set<std::string> seen;
    // What the caller does with each name may leave errno set: the listing is whole all the same.
    const auto visit = [&](const char* name) {
        seen.insert(name);
        errno = ESRCH;
    };
    EXPECT_TRUE(Host::EachNameIn(fd, false, visit));
    EXPECT_EQ(seen, made) << "just opened: from the start";
    seen.clear();
    EXPECT_TRUE(Host::EachNameIn(fd, false, visit));
    EXPECT_TRUE(seen.empty()) << "read to its end";
    EXPECT_TRUE(Host::EachNameIn(fd, true, visit));
    EXPECT_EQ(seen, made) << "rewound";
    close(fd);
    std::filesystem::remove_all(dir);
}

TEST(DirectoryNamesTest, ADescriptorThatIsNoDirectoryIsAFailedListing) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    bool visited = false;
    EXPECT_FALSE(Host::EachNameIn(fds[0], false, [&](const char*) { visited = true; }));
    EXPECT_FALSE(visited);
    close(fds[0]);
    close(fds[1]);
}

} // namespace
