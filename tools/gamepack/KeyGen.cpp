/*
 * Makes a key pair and writes it as two files that never replace anything. Write refuses existing
 * names, generates the key, and passes each half to CreateFile, private first. CreateFile writes a
 * temporary file, syncs it and links it to the final name, then removes the temporary name whether
 * or not the link worked.
 */
#include "KeyGen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "BuildError.h"
#include "engine/platform/Files.h"
#include "update/Ed25519Key.h"

namespace gamepack {

using engine::Files;

void KeyGen::CreateFile(const std::string& path, const std::string& text, unsigned mode) {
    if (Files::Exists(path)) throw BuildError(fmt::format("{}: exists already; a key file is never replaced", path));
    const std::string dir = Files::GetDirectoryName(path);
    if (!dir.empty() && !Files::DirectoryExists(dir) && !Files::CreateDirectories(dir))
        throw BuildError(fmt::format("{}: cannot create: {}", dir, Files::LastError()));
    // Created with its final mode: the key is never readable by others, not even for a moment.
    const std::string temp = fmt::format("{}.tmp-{}", path, ::getpid());
    // The temporary file is in the target's directory because link() works only within one
    // filesystem. O_EXCL refuses a leftover of the same name, and the umask can narrow `mode` but
    // not widen it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) throw BuildError(fmt::format("{}: cannot create: {}", temp, std::strerror(errno)));
    auto fail = [&](const std::string& what) {
        // errno is read first, since close and unlink may change it.
        const std::string why = std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        throw BuildError(fmt::format("{}: cannot {}: {}", path, what, why));
    };
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from `done`. A result of 0
        // counts as failure, or the loop could spin forever.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("write");
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) fail("sync");
    if (::close(fd) != 0) {
        // `fail` is not used here, as it would close the descriptor a second time.
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        throw BuildError(fmt::format("{}: cannot write: {}", path, why));
    }
    // link() refuses an existing name, so a file made meanwhile is not replaced either.
    const int linked = ::link(temp.c_str(), path.c_str());
    const int linkErrno = errno;
    ::unlink(temp.c_str());
    if (linked != 0)
        throw BuildError(fmt::format("{}: cannot create: {}", path,
                                     linkErrno == EEXIST ? "exists already; a key file is never replaced"
                                                         : std::strerror(linkErrno)));
}

KeyPairFiles KeyGen::Write(const std::string& out) {
    KeyPairFiles files{out, out + ".pub"};
    // Both names are checked before the key is made, so an existing OUT.pub stops the command
    // before a private key reaches the disk.
    for (const std::string& f : {files.privateKey, files.publicKey})
        if (Files::Exists(f)) throw BuildError(fmt::format("{}: exists already; a key file is never replaced", f));
    host::Ed25519Key key = host::Ed25519Key::Generate();
    CreateFile(files.privateKey, key.PrivatePem(), 0600);
    try {
        CreateFile(files.publicKey, key.PublicPem(), 0644);
    } catch (...) {
        // A private key whose public half went nowhere was never used: it goes too.
        ::unlink(files.privateKey.c_str());
        throw;
    }
    return files;
}

}  // namespace gamepack
