#pragma once
// Kills a change at a chosen moment: in a child process, just before the
// store takes its step number `step` (counted from 1 through the store's
// failure hook, which every write, flush, rename and removal asks first). A
// kill test built on it reaches the moments it claims whatever the machine's
// speed or load.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

#include "support/FaultHook.h"

namespace tt::testing_support {

// How a child ended: killed at its step, or done with the exit code its change gave.
struct ChildEnd {
    bool killed = false;
    int exitCode = 0;
};

// Runs `change` (which gives an exit code) in a child that is killed just
// before its store step `step`; a change of fewer steps ends by itself. The
// parent waits for the child; an end by any other signal fails the test.
inline ChildEnd RunKilledAtStep(std::size_t step, const std::function<int()>& change) {
    ChildEnd end;
    const pid_t child = ::fork();
    EXPECT_GE(child, 0);
    if (child < 0) return end;
    if (child == 0) {
        std::size_t taken = 0;
        store::SetFaultForTesting([&taken, step](store::FileStep, const std::filesystem::path&) {
            if (++taken == step) ::raise(SIGKILL);
            return 0;
        });
        ::_exit(change());
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGKILL) << "the child crashed by itself";
        end.killed = WTERMSIG(status) == SIGKILL;
    } else {
        end.exitCode = WEXITSTATUS(status);
    }
    return end;
}

// The store steps `change` takes here, in this process.
inline std::size_t StepsOf(const std::function<void()>& change) {
    std::size_t steps = 0;
    FaultHook count([&steps](store::FileStep, const std::filesystem::path&) {
        ++steps;
        return 0;
    });
    change();
    return steps;
}

}  // namespace tt::testing_support
