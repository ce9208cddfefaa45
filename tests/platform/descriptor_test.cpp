// The descriptor holder: each descriptor closed exactly once, however it goes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/host/descriptor.h"

namespace vem::platform::host {
namespace {

bool isOpenNumber(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int openNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(Descriptor, ClosesOnceWhetherClosedExplicitlyOrNot) {
    int number = -1;
    {
        Descriptor d(openNull());
        number = d.get();
        ASSERT_TRUE(isOpenNumber(number));
        EXPECT_TRUE(d.close());
        EXPECT_FALSE(d.isOpen());
        EXPECT_TRUE(d.close());  // empty: nothing to close, nothing failed
        // The system hands the number out again; the holder must not close the new owner's.
        const int reused = openNull();
        ASSERT_EQ(reused, number);
    }
    EXPECT_TRUE(isOpenNumber(number));
    ::close(number);

    {
        Descriptor kept(openNull());
        number = kept.get();
        Descriptor other(openNull());
        const int otherNumber = other.get();
        other = std::move(kept);
        EXPECT_EQ(other.get(), number);
        EXPECT_TRUE(isOpenNumber(otherNumber));  // goes with the moved-from holder
    }
    EXPECT_FALSE(isOpenNumber(number));
}

TEST(Descriptor, AFailedCloseIsReported) {
    const int fd = openNull();
    ASSERT_GE(fd, 0);
    ::close(fd);
    Descriptor stale(fd);
    errno = 0;
    EXPECT_FALSE(stale.close());
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace vem::platform::host
