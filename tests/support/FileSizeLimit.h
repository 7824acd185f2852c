#pragma once

#include <sys/resource.h>

// While it lives, no file of this process may grow beyond `bytes`, as on a disk that
// fills up; lift() (or the end of its life) gives the room back. The caller decides
// what SIGXFSZ does (the program's own signal set-up ignores it).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    void lift() { setrlimit(RLIMIT_FSIZE, &m_old); }

  private:
    rlimit m_old{};
};
