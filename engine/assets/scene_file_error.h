#pragma once
// The one error a scene, template or build-list file produces: it names the file, the JSON
// path of the offending field (or line and column for syntax errors) and the reason.

#include <stdexcept>
#include <string>

namespace engine {

class SceneFileError : public std::runtime_error {
 public:
  SceneFileError(std::string file, std::string where, std::string reason)
      : std::runtime_error(file + ": " + where + ": " + reason), file_(std::move(file)), where_(std::move(where)), reason_(std::move(reason)) {}
  const std::string& file() const { return file_; }
  // "/objects/2/components/0/_speed" or "line 3, column 14".
  const std::string& where() const { return where_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_, where_, reason_;
};

}  // namespace engine
