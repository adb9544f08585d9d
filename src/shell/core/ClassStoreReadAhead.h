#pragma once

#include "shell/core/ClassStore.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zuvo {

// Reads of a class store made ahead of time by a helper program, while the
// program starts: the store's library, the files it reads and the memory it
// takes stay out of the program itself.
//
// spawn starts the helper, which makes a store of its own, runs its reads
// on it through answer, sends back each key read with its answer, and
// ends. The program then wraps its own store in a ClassStoreReadAhead,
// which answers those keys from the helper's answers until the first
// write. Any other key, every read after a write, and every read when the
// helper gave no whole answer (it is missing, failed, or took longer than
// the wait) go to the store itself. Writes always go to the store; the
// helper never writes.
class ClassStoreReadAhead : public ClassStore {
public:
    // The helper, from spawn until its answers are taken.
    struct Child {
        pid_t pid = -1;
        int fd = -1; // the read end of its answers
    };
    // How the helper runs beside the program. At Idle it takes only time
    // that no other task wants, so it never takes a core from the program or
    // the servers the program waits on; on a busy machine it may then not be
    // done when its answers are asked for, and the store answers.
    enum class Priority { Usual, Idle };
    // Runs the first of programs that can be run, with no arguments, the
    // program's environment, its answers on its standard output and none of
    // the program's other files. A Child with pid -1 when none runs (the
    // store itself answers then). The program's memory is not copied, so
    // it is cheap at any size, from any thread.
    static Child spawn(const std::vector<std::string>& programs,
                       Priority priority = Priority::Usual);

    // The helper's side: runs reads on store and writes what they read to
    // fd, which it then closes. The helper's exit code: 0 when the answers
    // were written whole.
    static int answer(ClassStore& store, const std::function<void(ClassStore&)>& reads, int fd);

    // waitMs: how long the first read waits for the child's answers.
    ClassStoreReadAhead(ClassStore& store, Child child, int waitMs = 2000);
    ~ClassStoreReadAhead() override;
    ClassStoreReadAhead(const ClassStoreReadAhead&) = delete;
    ClassStoreReadAhead& operator=(const ClassStoreReadAhead&) = delete;

    std::optional<std::string> readDefault(const std::string& key) override;
    bool writeDefault(const std::string& key, const std::string& data) override;

private:
    void takeAnswers();
    void endChild();

    ClassStore& m_store;
    Child m_child;
    int m_waitMs;
    bool m_taken = false;
    std::map<std::string, std::optional<std::string>> m_answers;
    std::thread m_reaper; // waits for a helper that had not ended yet
};

} // namespace zuvo
