/* A library for LD_PRELOAD that makes chosen file operations of a program fail, for end-to-end
 * tests of the faults that real files cannot show on demand: a read error in the middle of a
 * file, a write or a rename that fails.
 *
 * TARNEL_FAULTS holds rules separated by ';', each "op:part:n[:errno]": op is open, read, write
 * or rename; the n-th such call (counted from 1; 0 means every one) on a path that contains
 * `part` fails with `errno` (a number; EIO when left out). The op stall makes the n-th read
 * never return, as a read of a device that has stopped answering (signals do not end it); the
 * op slow makes the n-th read take 50 ms longer, as a read of a slow device. Reads and writes
 * count against the path their descriptor was opened with; a rename matches its old or its new path. Paths
 * are native ("/tmp/x/big.bin"). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

enum { kOpen, kRead, kWrite, kRename, kStall, kSlow, kMaxRules = 16, kMaxFds = 4096 };

struct Rule {
    int op;
    char part[512];
    int n;
    int code;
    int seen;
};

static struct Rule rules[kMaxRules];
static int ruleCount = -1;
static char* fdPaths[kMaxFds];
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static int OpOf(const char* name, size_t length) {
    if (length == 4 && strncmp(name, "open", 4) == 0) return kOpen;
    if (length == 4 && strncmp(name, "read", 4) == 0) return kRead;
    if (length == 5 && strncmp(name, "write", 5) == 0) return kWrite;
    if (length == 6 && strncmp(name, "rename", 6) == 0) return kRename;
    if (length == 5 && strncmp(name, "stall", 5) == 0) return kStall;
    if (length == 4 && strncmp(name, "slow", 4) == 0) return kSlow;
    return -1;
}

/* Reads the rules once; called with the lock held. */
static void LoadRules(void) {
    if (ruleCount >= 0) return;
    ruleCount = 0;
    const char* text = getenv("TARNEL_FAULTS");
    while (text && *text && ruleCount < kMaxRules) {
        const char* end = strchr(text, ';');
        const size_t length = end ? (size_t)(end - text) : strlen(text);
        char ruleText[600];
        if (length < sizeof ruleText) {
            memcpy(ruleText, text, length);
            ruleText[length] = '\0';
            char* first = strchr(ruleText, ':');
            char* second = first ? strchr(first + 1, ':') : NULL;
            if (second) {
                struct Rule* rule = &rules[ruleCount];
                rule->op = OpOf(ruleText, (size_t)(first - ruleText));
                const size_t partLength = (size_t)(second - first - 1);
                if (rule->op >= 0 && partLength < sizeof rule->part) {
                    memcpy(rule->part, first + 1, partLength);
                    rule->part[partLength] = '\0';
                    char* third = strchr(second + 1, ':');
                    rule->n = atoi(second + 1);
                    rule->code = third ? atoi(third + 1) : EIO;
                    rule->seen = 0;
                    ++ruleCount;
                }
            }
        }
        text = end ? end + 1 : NULL;
    }
}

/* The errno the call is to fail with, or 0. */
static int Fault(int op, const char* path, const char* otherPath) {
    int code = 0;
    pthread_mutex_lock(&lock);
    LoadRules();
    for (int i = 0; i < ruleCount; ++i) {
        struct Rule* rule = &rules[i];
        if (rule->op != op) continue;
        if (!((path && strstr(path, rule->part)) || (otherPath && strstr(otherPath, rule->part)))) continue;
        ++rule->seen;
        if (rule->n == 0 || rule->seen == rule->n) code = rule->code;
    }
    pthread_mutex_unlock(&lock);
    return code;
}

static void Remember(int fd, const char* path) {
    if (fd < 0 || fd >= kMaxFds) return;
    pthread_mutex_lock(&lock);
    free(fdPaths[fd]);
    fdPaths[fd] = strdup(path);
    pthread_mutex_unlock(&lock);
}

static int FaultOnFd(int op, int fd) {
    if (fd < 0 || fd >= kMaxFds) return 0;
    char path[4096] = "";
    pthread_mutex_lock(&lock);
    if (fdPaths[fd]) snprintf(path, sizeof path, "%s", fdPaths[fd]);
    pthread_mutex_unlock(&lock);
    return path[0] ? Fault(op, path, NULL) : 0;
}

static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

static int OpenAt(int dirFd, const char* path, int flags, mode_t mode, const char* symbol) {
    const int code = Fault(kOpen, path, NULL);
    if (code) {
        errno = code;
        return -1;
    }
    int (*real)(int, const char*, int, ...) = (int (*)(int, const char*, int, ...))Next(symbol);
    const int fd = real(dirFd, path, flags, mode);
    if (fd >= 0) Remember(fd, path);
    return fd;
}

static int OpenPlain(const char* path, int flags, mode_t mode, const char* symbol) {
    const int code = Fault(kOpen, path, NULL);
    if (code) {
        errno = code;
        return -1;
    }
    int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))Next(symbol);
    const int fd = real(path, flags, mode);
    if (fd >= 0) Remember(fd, path);
    return fd;
}

static mode_t ModeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenPlain(path, flags, mode, "open");
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenPlain(path, flags, mode, "open64");
}

int openat(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(dirFd, path, flags, mode, "openat");
}

int openat64(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(dirFd, path, flags, mode, "openat64");
}

ssize_t read(int fd, void* buffer, size_t size) {
    if (FaultOnFd(kStall, fd)) {
        for (;;) pause();
    }
    if (FaultOnFd(kSlow, fd)) {
        struct timespec wait = {0, 50 * 1000 * 1000};
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
    const int code = FaultOnFd(kRead, fd);
    if (code) {
        errno = code;
        return -1;
    }
    ssize_t (*real)(int, void*, size_t) = (ssize_t(*)(int, void*, size_t))Next("read");
    return real(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    const int code = FaultOnFd(kWrite, fd);
    if (code) {
        errno = code;
        return -1;
    }
    ssize_t (*real)(int, const void*, size_t) = (ssize_t(*)(int, const void*, size_t))Next("write");
    return real(fd, buffer, size);
}

int close(int fd) {
    if (fd >= 0 && fd < kMaxFds) {
        pthread_mutex_lock(&lock);
        free(fdPaths[fd]);
        fdPaths[fd] = NULL;
        pthread_mutex_unlock(&lock);
    }
    int (*real)(int) = (int (*)(int))Next("close");
    return real(fd);
}

int rename(const char* from, const char* to) {
    const int code = Fault(kRename, from, to);
    if (code) {
        errno = code;
        return -1;
    }
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))Next("rename");
    return real(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    const int code = Fault(kRename, from, to);
    if (code) {
        errno = code;
        return -1;
    }
    int (*real)(int, const char*, int, const char*, unsigned int) =
        (int (*)(int, const char*, int, const char*, unsigned int))Next("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    const int code = Fault(kRename, from, to);
    if (code) {
        errno = code;
        return -1;
    }
    int (*real)(int, const char*, int, const char*) =
        (int (*)(int, const char*, int, const char*))Next("renameat");
    return real(fromDir, from, toDir, to);
}
