#pragma once

#include <string>
#include <vector>

// The JSON description of a binary sprite file and the two ways between them. The description holds
// every field the file holds, in the file's order, so dumping a file and building the dump gives the
// same bytes:
//   {"name": "...", "partCapacity": 3, "batchLayer": 0,
//    "images": [{"id": 1, "transparent": 0, "file": "body.png"}],
//    "modules": [{"id": 10, "image": 0, "x": 0, "y": 0, "width": 16, "height": 16, "name": "arm"}],
//    "frames": [{"id": 1, "name": "hit", "parts": [{"module": 10, "x": 0, "y": 0, "flags": 0}]}],
//    "animations": [{"id": 100, "name": "walk", "steps": [{"x": 0, "y": 0, "duration": 3, "frame": 1}]}]}
// Optional in a description: "name" of a module or frame (empty: none), "flags" (0), "transparent" (0),
// a part's "lookup" (the module id looked up, when it differs from "module"), "partCapacity" (the
// largest frame), "batchLayer" (0).

// Writes the binary file of a description; false and a reason when the description is not one.
bool BuildSprite(const std::string& json, std::vector<unsigned char>& out, std::string& reason);
// Writes the description of a binary file; false and a reason when the file is damaged.
bool DumpSprite(const std::vector<unsigned char>& file, std::string& json, std::string& reason);
