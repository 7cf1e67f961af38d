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

}  // namespace e2e
