#pragma once

#include "shell/core/ClassStore.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace zuvo {

// Reads of a class store made ahead of time in a child process, while the
// program starts: the store's library, the files it reads and the memory it
// takes stay out of the program itself.
//
// start forks; the child makes a store of its own, runs `reads` on it,
// sends back each key read with its answer, and ends. The program then
// wraps its own store in a ClassStoreReadAhead, which answers those keys
// from the child's answers until the first write. Any other key, every read
// after a write, and every read when the child gave no whole answer (it
// failed, or took longer than the wait) go to the store itself. Writes
// always go to the store; the child never writes.
class ClassStoreReadAhead : public ClassStore {
public:
    // The child, from start until its answers are taken.
    struct Child {
        pid_t pid = -1;
        int fd = -1; // the read end of its answers
    };
    // How the child runs beside the program. At Idle it takes only time that
    // no other task wants, so it never takes a core from the program or the
    // servers the program waits on; on a busy machine it may then not be
    // done when its answers are asked for, and the store answers.
    enum class Priority { Usual, Idle };
    // Forks the child; call it while no other thread runs. A Child with
    // pid -1 when there is none (the store itself answers then).
    static Child start(const std::function<std::unique_ptr<ClassStore>()>& makeStore,
                       const std::function<void(ClassStore&)>& reads,
                       Priority priority = Priority::Usual);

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
};

} // namespace zuvo
