/*
 * Opens a zip archive held in memory and hands out its entries decompressed. Open takes over the
 * bytes, lets libzip parse them in place, then checks each entry's metadata and records its size
 * in _sizes at the entry's own index. Locate turns a name into such an index, and Read uses the
 * recorded size to allocate its buffer and to judge the data. A refusal at any entry rejects the
 * whole archive.
 */
#include "engine/asset/BundleArchive.h"

#include <zip.h>

#include <fmt/format.h>

namespace engine {
namespace {

std::string ZipErrorText(zip_error_t* err) {
    // The message belongs to err, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(err);
    zip_error_fini(err);
    return text;
}

}  // namespace

std::unique_ptr<BundleArchive> BundleArchive::Open(std::vector<std::uint8_t> bytes, std::string& error) {
    std::unique_ptr<BundleArchive> archive(new BundleArchive());
    archive->_bytes = std::move(bytes);
    if (archive->_bytes.empty()) {
        error = "empty file";
        return nullptr;
    }

    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer. It keeps reading from _bytes, so that vector must
    // not be resized or replaced while the archive is open.
    zip_source_t* src = zip_source_buffer_create(archive->_bytes.data(), archive->_bytes.size(), 0, &zerr);
    if (!src) {
        error = "not a zip archive (" + ZipErrorText(&zerr) + ")";
        return nullptr;
    }
    archive->_zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!archive->_zip) {
        // A failed open leaves the source with the caller; after a successful one the archive
        // handle owns it.
        zip_source_free(src);
        error = "not a readable zip archive (" + ZipErrorText(&zerr) + ")";
        return nullptr;
    }
    zip_error_fini(&zerr);

    zip_int64_t count = zip_get_num_entries(archive->_zip, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxEntries) {
        error = fmt::format("archive declares {} entries (limit {})", count, kMaxEntries);
        return nullptr;
    }
    std::uint64_t total = 0;
    archive->_sizes.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive->_zip, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
            error = fmt::format("entry {} is unreadable ({})", i, zip_strerror(archive->_zip));
            return nullptr;
        }
        const char* entryName = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "?";
        const zip_uint64_t need = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
        // libzip fills a field only when its bit is set in valid, so the sizes and method must be
        // confirmed before the checks below use them.
        if ((st.valid & need) != need) {
            error = fmt::format("entry '{}' has no declared size", entryName);
            return nullptr;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = fmt::format("entry '{}' is encrypted", entryName);
            return nullptr;
        }
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
            error = fmt::format("entry '{}' uses unsupported compression method {}", entryName, st.comp_method);
            return nullptr;
        }
        if (st.size > kMaxEntryBytes) {
            error = fmt::format("entry '{}' declares {} bytes (limit {})", entryName, st.size, kMaxEntryBytes);
            return nullptr;
        }
        // Stored data is not compressed, so both sizes have to agree.
        if (st.comp_method == ZIP_CM_STORE && st.comp_size != st.size) {
            error = fmt::format("stored entry '{}' declares {} bytes but holds {}", entryName, st.size, st.comp_size);
            return nullptr;
        }
        // The division rounds down in the entry's favour: 2200000 declared bytes give 2000, so
        // 1999 compressed bytes are refused and 2000 pass.
        if (st.comp_method == ZIP_CM_DEFLATE && st.size > 1024 && st.size / kMaxDeflateRatio > st.comp_size) {
            error = fmt::format("entry '{}' claims {} bytes from {} compressed (not a real deflate stream)",
                                entryName, st.size, st.comp_size);
            return nullptr;
        }
        if (st.comp_size > archive->_bytes.size()) {
            error = fmt::format("entry '{}' claims {} compressed bytes in a file of {}", entryName, st.comp_size,
                                archive->_bytes.size());
            return nullptr;
        }
        // The sum cannot overflow, because each size was capped above and the running total is
        // checked at every step.
        total += st.size;
        if (total > kMaxTotalBytes) {
            error = fmt::format("entries declare more than {} bytes in total", kMaxTotalBytes);
            return nullptr;
        }
        archive->_sizes.push_back(st.size);
    }
    return archive;
}

BundleArchive::~BundleArchive() {
    // _zip is null when Open gave up early. Discarding suits an archive with nothing to write
    // back, and it happens before _bytes is destroyed, as the handle requires.
    if (_zip) zip_discard(_zip);
}

std::optional<std::uint64_t> BundleArchive::Locate(const std::string& entryName) const {
    // Names are compared as raw bytes, with no character set conversion and with case significant.
    zip_int64_t idx = zip_name_locate(_zip, entryName.c_str(), ZIP_FL_ENC_RAW);
    if (idx < 0) return std::nullopt;
    return static_cast<std::uint64_t>(idx);
}

bool BundleArchive::Read(std::uint64_t index, std::vector<std::uint8_t>& out, std::string& error) const {
    // A bad index or a failed open returns with out unchanged, whereas a failure later on clears
    // it.
    if (index >= _sizes.size()) {
        error = fmt::format("no entry {}", index);
        return false;
    }
    const std::uint64_t size = _sizes[index];
    zip_file_t* f = zip_fopen_index(_zip, index, 0);
    if (!f) {
        error = fmt::format("cannot open entry ({})", zip_strerror(_zip));
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    std::uint64_t done = 0;
    bool ok = true;
    while (done < size) {
        // A read may deliver less than asked, hence the loop. If 100 bytes are declared and the
        // stream stops after 60, the next read returns 0 and the entry is refused.
        zip_int64_t n = zip_fread(f, out.data() + done, size - done);
        if (n < 0) {
            error = fmt::format("damaged entry data ({})", zip_file_strerror(f));
            ok = false;
            break;
        }
        if (n == 0) {
            error = fmt::format("entry data ends after {} of {} declared bytes", done, size);
            ok = false;
            break;
        }
        done += static_cast<std::uint64_t>(n);
    }
    if (ok) {
        // One more read confirms the end of the stream and lets libzip check the CRC.
        std::uint8_t extra;
        // An empty entry skips the loop, so this is its only read.
        zip_int64_t n = zip_fread(f, &extra, 1);
        if (n < 0) {
            error = fmt::format("damaged entry data ({})", zip_file_strerror(f));
            ok = false;
        } else if (n > 0) {
            error = fmt::format("entry data is longer than its declared {} bytes", size);
            ok = false;
        }
    }
    zip_fclose(f);
    if (!ok) out.clear();
    return ok;
}

}  // namespace engine
