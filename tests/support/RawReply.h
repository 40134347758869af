#pragma once
// Byte-exact replies for the test server's /raw route, which sends the bytes
// of its `bytes` knob as they are and then closes the connection; and the
// bodies to put in them: the server's pattern (byte i is i % 251), plain or
// in chunks.

#include <cstddef>
#include <cstdio>
#include <string>

namespace RawReply {

// "/raw?bytes=..." that sends reply, every byte of it percent-encoded.
inline std::string PathAndQuery(const std::string& reply) {
  std::string query = "/raw?bytes=";
  for (const char c : reply) {
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
    query += escaped;
  }
  return query;
}

// The pattern's first size bytes.
inline std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// body in chunks of at most piece bytes, then the last chunk and, after
// it, the trailer lines (each with its line end) and the empty line.
inline std::string Chunked(const std::string& body, std::size_t piece,
                           const std::string& trailers = "") {
  std::string chunked;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    const std::string chunk = body.substr(at, piece);
    char size[24];
    std::snprintf(size, sizeof size, "%lx\r\n", static_cast<unsigned long>(chunk.size()));
    chunked += size + chunk + "\r\n";
  }
  return chunked + "0\r\n" + trailers + "\r\n";
}

}  // namespace RawReply
