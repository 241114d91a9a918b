// The list of pictures the generator writes, each with its size and drawing.
#pragma once

#include "Draw.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ui {

struct Job {
  std::string name;  // file name with extension, e.g. "home_play_cn.png"
  int width;
  int height;
  std::function<void(Picture&)> draw;
};

/// Table number -> cell count of the details tables that show item pictures.
using CellCounts = std::map<int, int>;

/// Item tables (tool value - 9) and the dye table, in the order the tool catalogue lists them.
const std::vector<int>& itemTables();
/// Reads the cell counts from a property-list dictionary; tables missing there get 10.
CellCounts readCellCounts(const std::string& plistPath);

void addControlJobs(std::vector<Job>& jobs);
void addToolJobs(std::vector<Job>& jobs);
void addScreenJobs(std::vector<Job>& jobs);
void addPopupJobs(std::vector<Job>& jobs);

/// Draws a details-table item icon for table/cell (used when no model picture is available).
void drawItemIcon(Picture& p, int table, int cell);
/// Model picture a details-table cell shows, or "" when the cell has none to borrow.
std::string modelPictureForCell(int table, int cell);

/// Adds the plain and the "_cn" job of a picture carrying text.
void addLocalized(std::vector<Job>& jobs, const std::string& stem, const std::string& ext, int w,
                  int h, const std::function<void(Picture&, bool cn)>& draw);

}  // namespace ui
