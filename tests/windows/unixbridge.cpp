// Under Wine, a Unix program that a test runs (pdftotext, the cluster script...) as <name>.exe.
// Wine starts a Unix program but gives no process handle to wait for, so this Windows program
// stands in its place: it leaves the request in the folder VELMORA_UNIX_BRIDGE names, where
// tools/wintests runs the Unix program, and waits there for its output and exit code.
//   <id>.req   the program's name, then each argument, each ending in a NUL (UTF-8)
//   <id>.out, <id>.err, <id>.code   written by the runner, <id>.code last
// Standard input is not passed on: no test feeds one to a Unix program.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

bool ReadWhole(const std::wstring &path, std::string *bytes)
{
    FILE *f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return false;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes->append(chunk, n);
    std::fclose(f);
    return true;
}

bool WriteWhole(const std::wstring &path, const std::string &bytes)
{
    FILE *f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const wchar_t *folder = _wgetenv(L"VELMORA_UNIX_BRIDGE");
    if (!folder || !*folder) {
        std::fprintf(stderr, "unixbridge: VELMORA_UNIX_BRIDGE is not set\n");
        return 127;
    }
    // The Unix program's name is this program's own, without ".exe".
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring name(self, length);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
        name.resize(name.size() - 4);

    std::string request = Utf8(name) + '\0';
    for (int i = 1; i < argc; ++i)
        request += Utf8(argv[i]) + '\0';
    const std::wstring base = std::wstring(folder) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-"
                              + std::to_wstring(GetTickCount64());
    // Written under another name and renamed: the runner never reads half a request.
    if (!WriteWhole(base + L".part", request) || !MoveFileW((base + L".part").c_str(), (base + L".req").c_str())) {
        std::fprintf(stderr, "unixbridge: cannot write the request in %ls\n", folder);
        return 127;
    }
    std::string code;
    while (!ReadWhole(base + L".code", &code))
        Sleep(20);
    std::string out, err;
    ReadWhole(base + L".out", &out);
    ReadWhole(base + L".err", &err);
    for (const wchar_t *suffix : {L".req", L".out", L".err", L".code"})
        DeleteFileW((base + suffix).c_str());
    // The Unix program's bytes as they are: no CR added before its line feeds.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    return std::atoi(code.c_str());
}
