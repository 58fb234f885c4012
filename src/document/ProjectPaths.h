#pragma once
// Picture paths inside a project file. The document holds native paths ("/" separated);
// the file holds them relative to the project's folder where possible, written with "\"
// so that project files stay portable:
//
// | document path (base "/p/")  | written as          | read back as        |
// |-----------------------------|---------------------|---------------------|
// | "" (no picture)             | ""                  | ""                  |
// | "/p/front.png"              | ".\front.png"       | "/p/front.png"      |
// | "/p/art/front.png"          | ".\art\front.png"   | "/p/art/front.png"  |
// | "/q/front.png"              | "..\q\front.png"    | "/q/front.png"      |
// | any path, empty base folder | the path unchanged  | joined to nothing   |
// | "C:\art\front.png" (drive)  | unchanged           | unchanged           |
//
// Reading accepts "\" and "/" alike; a relative path is joined to the base folder with
// "." and ".." resolved, an absolute one (starting with "/", "\" or a drive "X:") stays.

#include <string>

namespace vellumo {

// The project's path up to and including the last separator; "" without a folder part.
std::string ProjectBaseFolder(const std::string& projectPath);

bool IsAbsolutePath(const std::string& path);

// "." and ".." resolved, "\" and "/" both taken as separators, written with "/".
// Leading ".." of a relative path stay; ".." above the root of an absolute path vanish.
std::string NormalisePath(const std::string& path);

// A relative path joined to the current working folder and normalised; an absolute one
// normalised (a drive path is returned unchanged).
std::string MakeAbsolutePath(const std::string& path);

// How a picture path is written into a project whose base folder is given.
std::string RelativeProjectPath(const std::string& baseFolder, const std::string& path);

// How a path read from a project is turned into a document path.
std::string ResolveProjectPath(const std::string& baseFolder, const std::string& stored);

}  // namespace vellumo
