// A contact sheet: the screenshots of a run laid out as one labelled grid, drawn by the engine.
#pragma once

#include <string>
#include <vector>

/// Draws the pictures (PNG files) into one render texture, each shrunk into a cell of a grid with
/// its file name (without folder and extension) below it, and saves the sheet as PNG at `path`.
/// A picture that cannot be read keeps its cell and label, empty. False (logged) when there is
/// nothing to lay out, no renderer, or the sheet cannot be written.
bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& path);
