/*
 * Runs a shell command for each print job and feeds it the job through a non-blocking pipe.
 * write() starts the command when child_ shows none running, passes the bytes on and keeps them in
 * job_; flush() ends the job through finish(), which closes the pipe and checks the exit status.
 * Failures go through on_failure() and stalls through on_timeout(), whose answer 1 sends the loops
 * of write() and flush() round again. Once a job is given up, child_ is -1 and job_ is empty, so
 * the next write begins a new one.
 */
#include "platform/pipe_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/dos_error.h"

extern char** environ;

namespace tw {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll() takes a negative timeout as no limit at all. Fractions are cut off,
// so 0.9 ms left already counts as 0.
int ms_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

PipePrinter::PipePrinter(std::string command, int wait_ms)
    : command_(std::move(command)), wait_ms_(wait_ms) {}

PipePrinter::~PipePrinter() {
  // A job still open ends here; a command that does not end in time is left to itself
  // rather than holding up the end of the program.
  if (child_ > 0 && finish() == ETIMEDOUT) leave_command();
  reap_left_commands();
}

void PipePrinter::leave_command() {
  if (pipe_fd_ >= 0) ::close(pipe_fd_);
  pipe_fd_ = -1;
  if (child_ > 0) left_.push_back(child_);
  child_ = -1;
}

void PipePrinter::reap_left_commands() {
  // waitpid() gives 0 while the command still runs, which keeps it in the list; its pid (ended and
  // reaped) or -1 (an error) drops it.
  std::erase_if(left_, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

int PipePrinter::on_timeout() {
  // Without a handler the answer is nullopt, which matches neither action below and so ends like
  // Abort. Retry touches neither child_ nor the pipe, so the caller goes on where it stopped.
  std::optional<CriticalAction> action = raise_printer_fault(handler_);
  if (action == CriticalAction::kRetry) return 1;
  leave_command();
  job_.clear();
  if (action == CriticalAction::kIgnore) return 0;
  return dos_error_from_errno(EIO);
}

int PipePrinter::start() {
  // A command that stops reading must show as a failed write, not end the program.
  signal(SIGPIPE, SIG_IGN);
  int fds[2];
  // O_CLOEXEC keeps the write end out of the command, which would never see the end of its input
  // while holding a copy itself. The dup2 onto descriptor 0 makes a copy without that flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Ignored signals and the signal mask survive exec, so without this the command would inherit
  // the ignored SIGPIPE.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGHUP);
  sigaddset(&defaults, SIGWINCH);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char sh[] = "/bin/sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, command_.data(), nullptr};
  pid_t pid = -1;
  // A command the shell cannot find is no error here: sh itself starts and exits with 127, and the
  // failure shows in send() or finish().
  int err = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  if (err != 0) {
    ::close(fds[1]);
    return err;
  }
  child_ = pid;
  pipe_fd_ = fds[1];
  // Writes wait in send() for the command to read, never longer than the wait.
  fcntl(pipe_fd_, F_SETFL, fcntl(pipe_fd_, F_GETFL) | O_NONBLOCK);
  return 0;
}

int PipePrinter::send(const char* bytes, std::size_t size) {
  std::size_t done = 0;
  // The limit is on a stall, not on the transfer: each successful write sets the deadline anew, so
  // sending a long job may take far longer than wait_ms_.
  auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms_);
  while (done < size) {
    ssize_t n = ::write(pipe_fd_, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      deadline = Clock::now() + std::chrono::milliseconds(wait_ms_);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{pipe_fd_, POLLOUT, 0};
      // An interrupted poll() returns -1 and leads to another write under the same deadline, so
      // signals do not stretch the wait.
      if (poll(&p, 1, ms_left(deadline)) == 0) {
        const int r = on_timeout();
        // Both codes tell write() and flush() that the handler has already answered, so they do
        // not prompt a second time.
        if (r != 1) return r == 0 ? ECANCELED : ETIMEDOUT;
        deadline = Clock::now() + std::chrono::milliseconds(wait_ms_);
      }
    } else {
      return n < 0 ? errno : EIO;
    }
  }
  return 0;
}

int PipePrinter::finish() {
  if (pipe_fd_ >= 0) ::close(pipe_fd_);
  pipe_fd_ = -1;
  reap_left_commands();
  if (child_ <= 0) return 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms_);
  int status = 0;
  pid_t r;
  for (;;) {
    r = waitpid(child_, &status, WNOHANG);
    if (r < 0 && errno == EINTR) continue;
    if (r != 0) break;
    // child_ stays set here, so that flush() can wait for the same command again after Retry.
    if (ms_left(deadline) == 0) return ETIMEDOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, ms_left(deadline))));
  }
  child_ = -1;
  return r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : EIO;
}

int PipePrinter::on_failure(int err) {
  // The failed command is ended or left first, so child_ is -1 whatever the answer and Retry
  // starts a fresh one.
  if (finish() == ETIMEDOUT) leave_command();
  std::optional<CriticalAction> action = raise_printer_fault(handler_);
  if (action == CriticalAction::kRetry) return 1;
  job_.clear();
  if (action == CriticalAction::kIgnore) return 0;
  return dos_error_from_errno(err);
}

int PipePrinter::write(const void* bytes, std::size_t size) {
  const auto* p = static_cast<const char*>(bytes);
  for (;;) {
    int err = 0;
    if (child_ <= 0) {
      // A new job, or a restart after Retry: the command gets the whole job so far.
      err = start();
      if (err == 0) err = send(job_.data(), job_.size());
    }
    if (err == 0) err = send(p, size);
    if (err == 0) {
      // Kept only once all of it is sent: after a failure part way, the new command gets job_ and
      // then these bytes from the first, with none doubled.
      job_.append(p, size);
      return 0;
    }
    // The wait ran out and the user chose Ignore (ECANCELED) or Abort (ETIMEDOUT).
    if (err == ECANCELED) return 0;
    if (err == ETIMEDOUT) return dos_error_from_errno(EIO);
    int r = on_failure(err);
    if (r != 1) return r;
  }
}

int PipePrinter::flush() {
  if (child_ <= 0 && job_.empty()) return 0;
  for (;;) {
    int err = 0;
    if (child_ <= 0) {  // Retry after a failed end: run the command again with the whole job
      err = start();
      if (err == 0) err = send(job_.data(), job_.size());
    }
    if (err == 0) err = finish();
    if (err == 0) {
      job_.clear();
      return 0;
    }
    if (err == ECANCELED) return 0;
    if (err == ETIMEDOUT && child_ <= 0) return dos_error_from_errno(EIO);  // Abort in send
    // A timeout here comes from finish() with the command still running, so Retry only waits
    // again; after other errors child_ is -1 and Retry runs the job anew.
    int r = err == ETIMEDOUT ? on_timeout() : on_failure(err);
    if (r != 1) return r;
  }
}

}  // namespace tw
