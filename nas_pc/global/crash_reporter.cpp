/*
 * Writes a text report when a fatal signal arrives, using buffers filled beforehand. start()
 * builds the path prefix and header, loads the unwinder and sets up a separate stack, and installs
 * the handlers last, since onFatalSignal() relies on all of these. The handler formats its numbers
 * with the small helpers here, which need no heap, writes the file and raises the signal again.
 */
#include "nas_pc/global/crash_reporter.h"

#include "nas_sdk/log/log.h"

#include <QCoreApplication>
#include <QDir>

#include <array>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;
constexpr std::size_t kPathSize = 4096;
constexpr std::size_t kHeaderSize = 512;

// Prepared by start(), read by the handler.
char reportPrefix[kPathSize]; // "<folder>/crash-"
char reportHeader[kHeaderSize]; // the application name and version lines
std::array<char, 64 * 1024> alternateStack;

// Appends `text` to `buffer` (of `size`, NUL-terminated) while it fits.
void append(char *buffer, std::size_t size, const char *text)
{
    // The buffer must already hold a terminated string, hence the zeroed arrays in the handler.
    // One byte is kept for the NUL, and text that does not fit is cut.
    std::size_t length = std::strlen(buffer);
    while (*text && length + 1 < size)
        buffer[length++] = *text++;
    buffer[length] = '\0';
}

void appendNumber(char *buffer, std::size_t size, unsigned long long value)
{
    // Digits come out lowest first, so 305 is stored as 5, 0, 3 and then reversed. 24 bytes hold
    // the 20 digits of the largest 64-bit value and the NUL, and the do loop makes 0 print as "0".
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    char text[24];
    for (int i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    text[count] = '\0';
    append(buffer, size, text);
}

void writeText(int fd, const char *text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        // write() may take only part of the text, so the rest is tried again; an error gives up on
        // this text.
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= std::size_t(written);
    }
}

void onFatalSignal(int signal)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char path[kPathSize] = {};
    // At second 1700000000 in process 4242 the name ends in "crash-1700000000-4242.txt".
    append(path, sizeof path, reportPrefix);
    appendNumber(path, sizeof path, (unsigned long long)now.tv_sec);
    append(path, sizeof path, "-");
    appendNumber(path, sizeof path, (unsigned long long)getpid());
    append(path, sizeof path, ".txt");

    // O_EXCL leaves an existing report untouched, and mode 0600 lets only the owner read the new
    // one. If the file cannot be opened, the signal is still raised below.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char lines[256] = {};
        append(lines, sizeof lines, "signal ");
        appendNumber(lines, sizeof lines, (unsigned long long)signal);
        append(lines, sizeof lines, "\ntime ");
        appendNumber(lines, sizeof lines, (unsigned long long)now.tv_sec);
        append(lines, sizeof lines, "\npid ");
        appendNumber(lines, sizeof lines, (unsigned long long)getpid());
        append(lines, sizeof lines, "\n");
        writeText(fd, reportHeader);
        writeText(fd, lines);
        writeText(fd, "backtrace:\n");
        void *frames[kMaxFrames];
        backtrace_symbols_fd(frames, backtrace(frames, kMaxFrames), fd);
        close(fd);
    }
    // The handler was reset on entry: the signal now ends the process as usual.
    raise(signal);
}

} // namespace

bool CrashReporter::start(const QString &folder)
{
    // Set only at the end, so a failed start can be tried again.
    static bool started = false;
    if (started)
        return true;
    if (!QDir().mkpath(folder)) {
        Log::e(QStringLiteral("Crash reports off, cannot make ") + folder);
        return false;
    }
    // Made absolute, so that a later change of working directory does not move the reports.
    const QByteArray prefix = QDir(folder).absoluteFilePath(QStringLiteral("crash-")).toLocal8Bit();
    const QByteArray header = (QStringLiteral("application ") + QCoreApplication::applicationName()
                               + QStringLiteral(" ") + QCoreApplication::applicationVersion() + u'\n')
                                  .toUtf8();
    // The 64 spare bytes cover the longest suffix: 20 digits, a dash, 20 digits, ".txt" and the
    // NUL make 46.
    if (std::size_t(prefix.size()) + 64 >= kPathSize) {
        Log::e(QStringLiteral("Crash reports off, the folder path is too long: ") + folder);
        return false;
    }
    std::memcpy(reportPrefix, prefix.constData(), std::size_t(prefix.size()) + 1);
    reportHeader[0] = '\0';
    append(reportHeader, sizeof reportHeader, header.constData());

    // backtrace() loads its unwinder on first use, which is not safe in a handler.
    void *frames[1];
    backtrace(frames, 1);

    // Its own stack, so that a stack overflow is reported too.
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    // The alternate stack applies to the calling thread only, so start() belongs on the thread
    // whose overflow is to be caught.
    sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_handler = onFatalSignal;
    // SA_RESETHAND restores the default action on entry, so the raise() in the handler ends the
    // process instead of calling the handler again.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    started = true;
    return true;
}
