// Unusable built-in web files abort start-up with status 2 after removing the socket.
#include "service.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fnosgw {
namespace {

// Each cause is the message the WebUI factory throws during start-up, one for the asset directory
// and one for the index file.
TEST(ServiceStartup, UnusableWebFilesExitWithStatus2) {
    for (const char* cause : {"open fnOS web assets: open dist: file does not exist",
                              "read fnOS web index: open index.html: file does not exist"}) {
        char tmpl[] = "/tmp/fnosgw-abort-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        const std::string dir = tmpl;
        const std::string sock = dir + "/g.sock";
        const std::string errPath = dir + "/err";
        // runService ends the process, so it runs in a forked child with stderr sent to a file;
        // the parent only waits and inspects.
        pid_t pid = ::fork();
        if (pid == 0) {
            int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 2);
            ::setenv("FNOS_SOCKET_PATH", sock.c_str(), 1);
            ::unsetenv("FNOS_LISTEN_ADDR");
            // Should runService return instead of exiting, _exit(99) gives a status the check
            // below rejects.
            runService([&]() -> std::unique_ptr<WebUI> { throw std::runtime_error(cause); });
            ::_exit(99);
        }
        int st = 0;
        ASSERT_EQ(::waitpid(pid, &st, 0), pid);
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), 2) << cause;
        struct stat sb {};
        // lstat fails only when nothing, not even a dangling link, remains at the socket path.
        EXPECT_NE(::lstat(sock.c_str(), &sb), 0) << "socket file left behind";
        std::ifstream in(errPath);
        std::stringstream err;
        err << in.rdbuf();
        // rfind at position 0 checks that stderr begins with the cause followed by a newline.
        EXPECT_EQ(err.str().rfind(std::string(cause) + "\n", 0), 0u) << err.str();
        ::unlink(errPath.c_str());
        ::rmdir(dir.c_str());
    }
}

}  // namespace
}  // namespace fnosgw
