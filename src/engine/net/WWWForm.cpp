/*
 * Collects form fields in order and encodes them only when Data is called. One flag, set by the
 * first binary field, picks the format in both Data and ContentType, so the two agree only if both
 * are read after the last field was added.
 */
#include "engine/net/WWWForm.h"

#include <random>

#include "engine/net/UrlEncode.h"

namespace engine {

namespace {

std::string RandomBoundary() {
    static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device rd;
    // sizeof counts the closing NUL, so 63 - 2 = 61 is the index of the last usable character. The
    // finished boundary has 24 + 32 = 56 characters, within MIME's limit of 70.
    std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
    std::string b = "----GamehostFormBoundary";
    for (int i = 0; i < 32; ++i) b += kChars[pick(rd)];
    return b;
}

// Quoted-string content of a Content-Disposition parameter.
std::string EscapeQuoted(const std::string& s) {
    // A '%' already in the name is left alone, so a literal "%22" and an escaped quote look the
    // same in the output.
    std::string out;
    for (char c : s) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

// A MIME type goes into a header line unquoted: anything that could end the line is dropped.
std::string CleanHeaderValue(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n' && c != '\0') out += c;
    return out;
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

WWWForm::WWWForm() : _boundary(RandomBoundary()) {}

void WWWForm::AddField(const std::string& fieldName, const std::string& value) {
    Field f;
    f.name = fieldName;
    f.value.assign(value.begin(), value.end());
    f.mimeType = "text/plain; charset=utf-8";
    _fields.push_back(std::move(f));
}

void WWWForm::AddField(const std::string& fieldName, int value) { AddField(fieldName, std::to_string(value)); }

void WWWForm::AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> contents,
                            const std::string& fileName, const std::string& mimeType) {
    Field f;
    f.name = fieldName;
    f.value = std::move(contents);
    // The name default uses the field name: "photo" without a file name is sent as "photo.dat".
    f.fileName = fileName.empty() ? fieldName + ".dat" : fileName;
    f.mimeType = mimeType.empty() ? "application/octet-stream" : CleanHeaderValue(mimeType);
    f.binary = true;
    _fields.push_back(std::move(f));
    _hasBinary = true;
}

// Builds the body anew on each call and leaves the form unchanged. Fields a=1 and b="x y" give
// "a=1&b=x+y" while no binary data is present.
std::vector<std::uint8_t> WWWForm::Data() const {
    std::vector<std::uint8_t> out;
    if (!_hasBinary) {
        bool first = true;
        for (const Field& f : _fields) {
            if (!first) out.push_back('&');
            first = false;
            Append(out, UrlEncode(f.name));
            out.push_back('=');
            // The explicit size matters because the value is raw bytes without a terminator.
            Append(out, UrlEncode(std::string_view(reinterpret_cast<const char*>(f.value.data()), f.value.size())));
        }
        return out;
    }
    for (const Field& f : _fields) {
        Append(out, "--" + _boundary + "\r\n");
        std::string disposition = "Content-Disposition: form-data; name=\"" + EscapeQuoted(f.name) + "\"";
        if (f.binary) disposition += "; filename=\"" + EscapeQuoted(f.fileName) + "\"";
        Append(out, disposition + "\r\n");
        // The second line break is the blank line that separates the part's headers from its
        // content.
        Append(out, "Content-Type: " + f.mimeType + "\r\n\r\n");
        out.insert(out.end(), f.value.begin(), f.value.end());
        Append(out, "\r\n");
    }
    // The two trailing dashes mark the end of the last part; without them a receiver would expect
    // more parts.
    Append(out, "--" + _boundary + "--\r\n");
    return out;
}

std::string WWWForm::ContentType() const {
    if (!_hasBinary) return std::string(kFormUrlEncodedContentType);
    return "multipart/form-data; boundary=" + _boundary;
}

}  // namespace engine
