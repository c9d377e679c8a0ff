#include "runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "grammar.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {
using clock_type = std::chrono::steady_clock;

// Keeps the last `limit` bytes of a stream.
void keep_tail(std::string& tail, const char* data, size_t n, size_t limit) {
    tail.append(data, n);
    if (tail.size() > limit) tail.erase(0, tail.size() - limit);
}

// Reads what a descriptor has; false at its end.
bool drain(int fd, std::string& tail, size_t limit, std::string* window) {
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            keep_tail(tail, buf, static_cast<size_t>(n), limit);
            if (window) keep_tail(*window, buf, static_cast<size_t>(n), 1 << 20);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

// The part of a source location from "engine/" or "tools/" on, so that reports of
// builds in different folders compare equal.
std::string short_location(const std::string& line) {
    for (const char* root : {"engine/", "tools/", "tests/"}) {
        const size_t at = line.find(root);
        if (at != std::string::npos) return line.substr(at);
    }
    return line;
}

std::string line_with(const std::string& text, const std::string& what, size_t from = 0) {
    const size_t at = text.find(what, from);
    if (at == std::string::npos) return "";
    const size_t begin = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const size_t end = text.find('\n', at);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// First stack frame of the engine's own code after `from` ("#3 0x... in f engine/x.cpp:12").
std::string first_engine_frame(const std::string& text, size_t from) {
    size_t at = from;
    while ((at = text.find("\n    #", at)) != std::string::npos) {
        ++at;
        const size_t end = text.find('\n', at);
        const std::string frame = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (frame.find("engine/") != std::string::npos) {
            const size_t in = frame.find(" in ");
            return in == std::string::npos ? short_location(frame) : short_location(frame.substr(in + 4));
        }
    }
    return "";
}

// A sanitizer's finding in the standard error, as kind and key; false when none.
bool sanitizer_finding(const std::string& err, std::string* key) {
    const std::string ub = line_with(err, "runtime error:");
    if (!ub.empty()) {
        *key = short_location(ub);
        return true;
    }
    for (const char* tool : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "ERROR: UndefinedBehaviorSanitizer"}) {
        const size_t at = err.find(tool);
        if (at == std::string::npos) continue;
        std::string head = line_with(err, tool);
        const size_t colon = head.find(": ", head.find(tool) + std::strlen(tool));
        std::string what = std::string(tool + 7) + (colon == std::string::npos ? "" : head.substr(colon));
        const size_t pc = what.find(" on address");
        if (pc != std::string::npos) what.erase(pc);
        *key = what + " at " + first_engine_frame(err, at);
        return true;
    }
    return false;
}

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }
}  // namespace

// The command table as the program's "help" lists it, one name a line after the prompt.
std::vector<std::string> command_table(const std::string& program, const std::string& scratch) {
    const fs::path folder = scratch;
    fs::create_directories(folder);
    const std::string cmd =
        "cd '" + folder.string() + "' && printf 'help\\nquit\\n' | '" + program + "' > help.txt 2>/dev/null";
    std::vector<std::string> names;
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream in(folder / "help.txt");
        bool started = false;
        for (std::string line; std::getline(in, line);) {
            const size_t prompt = line.find("): rem");
            if (!started && prompt != std::string::npos && line.size() == prompt + 6) {
                started = true;
                names.push_back("rem");
            } else if (started) {
                if (line.find(' ') != std::string::npos) break;
                names.push_back(line);
            }
        }
    }
    fs::remove_all(folder);
    return names;
}

namespace {
// The run's steps: the seed files laid out in the engine's folder, the engine started on
// three pipes (its pid, or -1 without pipes), and what its end makes of the run.
void write_seed_files(const std::string& folder, const std::vector<seed_file>& files);
pid_t start_engine(const std::string& program, const std::string& folder, int in[2], int out[2], int err[2]);
void judge_end(run_outcome& outcome, int status, bool early, const std::string& err_tail, const std::string& out_tail);

// The engine while it runs: the lines that go to it as fast as it reads them, the
// answers it owes, what comes back, and the deadlines it is held to.
struct engine_run {
    // One look at the engine: its exit, the deadlines, the next line, one poll of its
    // pipes. False once the run is over.
    bool step();
    // The pipes closed and the engine's end awaited.
    void finish();

    const std::vector<input_line>& lines;
    const run_limits& limits;
    run_outcome& outcome;
    const pid_t pid;
    int to_engine;
    const int from_out, from_err;

    std::string out_tail{}, err_tail{}, window{};
    std::string pending{};
    size_t next = 0;
    bool waiting = false, answered_last = true, out_open = true, err_open = true, exited = false;
    std::string marker{}, late_key{};
    clock_type::time_point wait_until{}, last_progress = clock_type::now(), exit_deadline{}, send_at{};
    // The engine owes the next read only from when a line is ready to go out, and not
    // before a search that a go gave a bound to may have ended: until then it may keep
    // the lines that came during the search unread, as a host waits for its bestmove.
    clock_type::time_point owes_read_from = last_progress;
    size_t paused_line = SIZE_MAX;
    int status = 0;
    int polls_after_exit = 0;

private:
    void answer_missed();
    void ready_next(clock_type::time_point now);
    void hold_to_deadlines(clock_type::time_point now);
    void write_pending();
    void line_sent();
    void input_ended(clock_type::time_point now);
};
}  // namespace

run_outcome run_engine(const std::string& program, const std::string& folder, const std::vector<seed_file>& files,
                       const std::vector<input_line>& lines, const run_limits& limits) {
    run_outcome outcome;
    const auto started = clock_type::now();
    write_seed_files(folder, files);
    int in[2], out[2], err[2];
    const pid_t pid = start_engine(program, folder, in, out, err);
    if (pid < 0) {
        outcome.finding = true;
        outcome.kind = outcome.key = "no pipes";
        return outcome;
    }
    engine_run run{.lines = lines,
                   .limits = limits,
                   .outcome = outcome,
                   .pid = pid,
                   .to_engine = in[1],
                   .from_out = out[0],
                   .from_err = err[0]};
    while ((run.out_open || run.err_open || !run.exited) && run.step()) {
    }
    run.finish();
    outcome.seconds = std::chrono::duration<double>(clock_type::now() - started).count();
    judge_end(outcome, run.status, run.next < lines.size() || !run.pending.empty(), run.err_tail, run.out_tail);
    return outcome;
}

namespace {

bool engine_run::step() {
    const auto now = clock_type::now();
    if (!exited) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) exited = true;
    }
    if (waiting && now >= wait_until) answer_missed();
    if (to_engine >= 0 && !waiting && pending.empty()) ready_next(now);
    hold_to_deadlines(now);
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {from_out, POLLIN, 0};
    if (err_open) fds[n++] = {from_err, POLLIN, 0};
    const bool want_write = !exited && to_engine >= 0 && !pending.empty();
    if (want_write) fds[n++] = {to_engine, POLLOUT, 0};
    if (n == 0) {
        // Both outputs closed: only the exit is awaited.
        usleep(2000);
        return true;
    }
    poll(fds, static_cast<nfds_t>(n), exited ? 10 : 50);
    if (out_open && !drain(from_out, out_tail, 1 << 16, &window)) out_open = false;
    if (err_open && !drain(from_err, err_tail, 1 << 18, nullptr)) err_open = false;
    if (waiting && window.find(marker) != std::string::npos) {
        waiting = false;
        answered_last = true;
    }
    if (want_write) write_pending();
    if (exited && !out_open && !err_open) return false;
    // A process the engine started could hold its output open: do not wait for ever.
    return !(exited && ++polls_after_exit > 500);
}

void engine_run::finish() {
    if (to_engine >= 0) close(to_engine);
    close(from_out);
    close(from_err);
    if (!exited) waitpid(pid, &status, 0);
}

// The answer awaited did not come in time: a finding when it was due.
void engine_run::answer_missed() {
    waiting = false;
    answered_last = false;
    ++outcome.waits_missed;
    outcome.missed.append(" ").append(std::to_string(next)).append(":").append(marker);
    if (!late_key.empty() && !outcome.finding) {
        outcome.finding = true;
        outcome.kind = "late answer";
        outcome.key = late_key;
        outcome.late_line = "line " + std::to_string(next) + ": " + lines[next - 1].text;
    }
}

// The next line made ready to go out, after its pause; at the end of the lines, the
// engine's input closed.
void engine_run::ready_next(clock_type::time_point now) {
    if (next >= lines.size()) {
        input_ended(now);
        return;
    }
    if (lines[next].pause > std::chrono::milliseconds(0) && paused_line != next) {
        paused_line = next;
        send_at = now + lines[next].pause;
    }
    if (paused_line != next || now >= send_at) {
        pending = lines[next].text + "\n";
        owes_read_from = std::max(owes_read_from, now);
    }
}

// An engine that stops reading its input, or does not end after it, is killed.
void engine_run::hold_to_deadlines(clock_type::time_point now) {
    if (!exited && to_engine >= 0 && !pending.empty() && now - std::max(last_progress, owes_read_from) > limits.stall) {
        outcome.finding = true;
        outcome.kind = "stall";
        outcome.key = "stopped reading its input";
        kill(pid, SIGKILL);
    }
    if (!exited && to_engine < 0 && now > exit_deadline && !outcome.finding) {
        outcome.finding = true;
        outcome.kind = "no exit";
        outcome.key = "did not end after the end of its input";
        kill(pid, SIGKILL);
    }
}

void engine_run::write_pending() {
    const ssize_t w = write(to_engine, pending.data(), pending.size());
    if (w > 0) {
        pending.erase(0, static_cast<size_t>(w));
        last_progress = clock_type::now();
        if (pending.empty()) line_sent();
    } else if (w < 0 && errno == EPIPE) {
        pending.clear();
        input_ended(clock_type::now());
    }
}

// A whole line written: the answer it awaits, and how long the engine may keep later
// lines unread.
void engine_run::line_sent() {
    const input_line& l = lines[next++];
    ++outcome.lines_sent;
    if (!l.keep_window) window.clear();
    // An engine that has not answered thrice is in a dialogue of its own (an editor, the
    // console's move list): it is awaited no more.
    if (!l.wait_for.empty() && outcome.waits_missed < 3) {
        waiting = true;
        marker = l.wait_for;
        // An engine that did not answer the line awaited before is still busy with it (a
        // batch run, a long search): this one is not late.
        late_key = answered_last ? l.late_key : "";
        wait_until = last_progress + l.wait;
    }
    if (l.text.rfind("go ", 0) == 0)
        if (const auto bound = go_answer_bound(l.text.substr(3)))
            owes_read_from = std::max(owes_read_from, last_progress + *bound);
}

// The engine's input closed: it must end within the stall time.
void engine_run::input_ended(clock_type::time_point now) {
    close(to_engine);
    to_engine = -1;
    exit_deadline = now + limits.stall;
}

void write_seed_files(const std::string& folder, const std::vector<seed_file>& files) {
    for (const seed_file& f : files) {
        const std::string path = folder + "/" + f.name;
        if (!f.link_to.empty()) {
            if (symlink(f.link_to.c_str(), path.c_str()) != 0) std::perror(path.c_str());
        } else {
            std::ofstream(path, std::ios::binary) << f.content;
        }
    }
}

pid_t start_engine(const std::string& program, const std::string& folder, int in[2], int out[2], int err[2]) {
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    set_nonblocking(in[1]);
    set_nonblocking(out[0]);
    set_nonblocking(err[0]);
    return pid;
}

void judge_end(run_outcome& outcome, int status, bool early, const std::string& err_tail, const std::string& out_tail) {
    std::string key;
    if (sanitizer_finding(err_tail, &key)) {
        outcome.finding = true;
        outcome.kind = "sanitizer";
        outcome.key = key;
    } else if (outcome.finding) {
        // stall, no exit or a late answer, set above
    } else if (WIFSIGNALED(status)) {
        outcome.finding = true;
        outcome.kind = "signal";
        outcome.key = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        outcome.finding = true;
        outcome.kind = "exit status";
        outcome.key = "exit status " + std::to_string(WEXITSTATUS(status));
    } else if (early) {
        outcome.finding = true;
        outcome.kind = "early exit";
        outcome.key = "ended before the end of its input";
    }
    if (outcome.finding)
        outcome.report =
            (outcome.late_line.empty() ? "" : "---- no answer in time to ----\n" + outcome.late_line + "\n") +
            "---- standard error (end) ----\n" + err_tail + "\n---- standard output (end) ----\n" +
            out_tail.substr(out_tail.size() > 8192 ? out_tail.size() - 8192 : 0) + "\n";
}

}  // namespace

}  // namespace fuzz
