#pragma once
// WWWForm: fields and files for a form POST, and their encoding.
//
// Text fields only: "application/x-www-form-urlencoded" (name=value pairs joined by '&', both
// sides form-encoded). As soon as binary data is added: "multipart/form-data" with a random
// boundary fixed for the form's life, one part per field in the order added; text parts carry
// "text/plain; charset=utf-8", file parts their MIME type (default
// "application/octet-stream"). Names and file names are written inside quotes with '"', CR
// and LF percent-escaped, so no field can add headers or parts of its own.
//
// Ownership: a value type. Threading: one thread at a time.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WWWForm {
public:
    WWWForm();

    void AddField(const std::string& fieldName, const std::string& value);
    void AddField(const std::string& fieldName, int value);
    // An empty fileName sends "<fieldName>.dat"; an empty mimeType sends
    // "application/octet-stream".
    void AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> contents,
                       const std::string& fileName = "", const std::string& mimeType = "");

    bool HasBinaryData() const { return _hasBinary; }
    std::size_t FieldCount() const { return _fields.size(); }
    // The encoded body.
    std::vector<std::uint8_t> Data() const;
    // The Content-Type header value that goes with Data().
    std::string ContentType() const;
    const std::string& Boundary() const { return _boundary; }

private:
    struct Field {
        std::string name;
        std::vector<std::uint8_t> value;
        std::string fileName;  // empty for text fields
        std::string mimeType;
        bool binary = false;
    };
    std::vector<Field> _fields;
    std::string _boundary;
    bool _hasBinary = false;
};

}  // namespace engine
