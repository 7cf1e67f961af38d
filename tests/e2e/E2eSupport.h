#pragma once
// Running the real wobble program from a test, in a scratch folder of its own.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

// A fresh folder under the system's temp folder, removed with the object. Tests run in
// parallel processes, so the name carries the process id and the test's name.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("wobble-e2e-") + std::to_string(::getpid()) + "-" +
                           info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the wobble program with `args` in `dir`. `envPrefix` is put before the program in the
// shell command ("env -u DISPLAY"), to control what the program sees of its environment.
inline ProgramRun RunWobble(
    const ScratchDir& dir, const std::vector<std::string>& args,
    const std::string& envPrefix = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER") {
    const auto outFile = dir / "stdout.txt";
    const auto errFile = dir / "stderr.txt";
    std::string cmd = "cd " + ShellQuote(dir.path().string()) + " && " + envPrefix + " " +
                      ShellQuote(WOBBLE_BINARY);
    for (const auto& a : args) cmd += " " + ShellQuote(a);
    cmd += " >" + ShellQuote(outFile.string()) + " 2>" + ShellQuote(errFile.string());
    ProgramRun run;
    const int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(outFile);
    run.err = ReadText(errFile);
    return run;
}

// The command prefix that runs a program under a virtual display. Several tests start one at
// once under ctest -j, and two `xvfb-run -a` started together can race for the same display
// number, so each process starts its search at a number of its own. Without -noreset the
// server resets whenever its last client leaves, and a window opened during the reset finds
// no display: a test that opens windows one after another would fail now and then.
inline std::string Xvfb() {
    const int first = 100 + static_cast<int>(::getpid() % 400) * 2;
    return "xvfb-run -a -n " + std::to_string(first) + " -s '-screen 0 1920x1920x24 -noreset'";
}

inline bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Output of a nested test run, safe to print in a failure message: ctest takes any
// "[  SKIPPED ]" line in a test's output for a skip, which would hide the failure.
inline std::string Quoted(std::string out) {
    const std::string mark = "[  SKIPPED ]";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at))
        out.replace(at, mark.size(), "[ (skipped) ]");
    return out;
}

}  // namespace e2e
