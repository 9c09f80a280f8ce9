// The grid planner: the grid table, marking cells by cell, rectangle and
// instance, the breadth-first path search and drawing the grid.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/renderer.h"
#include "testing/device_fixture.h"
#include "testing/planning_fixture.h"
#include "world/planning_grid.h"

namespace {

class MotionGrid : public MotionTest {
 protected:
  // The grid's cells row by row: '.' free, '#' forbidden, '?' anything else.
  std::string Rows(int id) {
    // Rows are joined with '/', top row first. Any value besides free and forbidden shows as '?',
    // so marks left behind by a search would be visible in the string.
    const CGrid* g = GetGrid(id);
    if (!g) return "<none>";
    std::string s;
    for (int cy = 0; cy < g->vcells; ++cy) {
      if (cy) s += '/';
      for (int cx = 0; cx < g->hcells; ++cx) {
        int32_t v = g->At(cx, cy);
        s += v == CGrid::kFree ? '.' : v == CGrid::kForbidden ? '#' : '?';
      }
    }
    return s;
  }
  int Create(double left, double top, double h, double v, double cw, double ch) {
    return int(Call("mp_grid_create", {left, top, h, v, cw, ch}).value);
  }
  // The result is written to the fixture's path pth, which Path() and Points() then read. Ids are
  // passed as doubles, like the other script arguments.
  RCall GridPath(int id, double xs, double ys, double xg, double yg, bool diag) {
    return Call("mp_grid_path", {double(id), double(pth), xs, ys, xg, yg, diag ? 1.0 : 0.0});
  }
};

// Cells are 16 pixels wide, so their centres lie at 8, 24, 40 and so on. The start and goal cells
// contribute the exact coordinates given instead of their centres. Without diagonals several ways
// are equally short: walking back from cell (3,3), left is taken first as far as column 0, then
// up, which is why the finished path goes down first and then right.
TEST_F(MotionGrid, PathThroughCellCentresPrefersLeftRightUpDownWalkingBack) {
  struct Case {
    const char* what;
    // Each wall is x1, y1, x2, y2 in room pixels. The single pixel (16,0) forbids cell (1,0). The
    // goal cell (1,1) touches the start diagonally, but that move would pass the forbidden corner,
    // so the path goes through the centre of cell (0,1) at (8,24).
    std::vector<std::array<double, 4>> walls;  // room rectangles made forbidden
    double xs, ys, xg, yg;
    bool diag;
    const char* points;
  } cases[] = {
      {"open grid, diagonal", {}, 5, 6, 50, 52, true, "5,6 24,24 40,40 50,52"},
      {"open grid, no diagonal", {}, 5, 6, 50, 52, false, "5,6 8,24 8,40 8,56 24,56 40,56 50,52"},
      {"start and goal in one cell", {}, 1, 1, 14, 15, true, "1,1 14,15"},
      {"a diagonal never cuts a forbidden corner", {{16, 0, 16, 0}}, 5, 6, 20, 20, true, "5,6 8,24 20,20"},
      {"around a wall, no diagonal", {{32, 0, 47, 143}}, 8, 8, 72, 8, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int id = Create(0, 0, 10, 10, 16, 16);
    for (const auto& w : c.walls) Call("mp_grid_add_rectangle", {double(id), w[0], w[1], w[2], w[3]});
    // Taken after the walls are marked and before the search, so the comparison below covers only
    // what the search changes.
    std::string before = Rows(id);
    RCall r = GridPath(id, c.xs, c.ys, c.xg, c.yg, c.diag);
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(Rows(id), before);  // the search's marks are gone
    EXPECT_EQ(Path().kind, 0);
    EXPECT_FALSE(Path().closed);
    if (c.points) {
      EXPECT_EQ(Points(), c.points);
    } else {
      // Down the first column past the wall's end, across and up: 22 moves,
      // each to a neighbouring free cell.
      const auto& p = Path().points;
      // The wall fills column 2 in rows 0 to 8, leaving only row 9 open. That takes 9 moves down,
      // 4 across and 9 up, and 22 moves join 23 points.
      ASSERT_EQ(p.size(), 23u) << Points();
      EXPECT_EQ(p.front().x, c.xs);
      EXPECT_EQ(p.back().x, c.xg);
      for (size_t k = 1; k < p.size(); ++k) {
        // This holds for the first and last moves only because the start and goal of this case,
        // (8,8) and (72,8), are themselves cell centres.
        EXPECT_EQ(std::fabs(p[k].x - p[k - 1].x) + std::fabs(p[k].y - p[k - 1].y), 16) << k;
        EXPECT_EQ(GetGrid(id)->At(int(p[k].x) / 16, int(p[k].y) / 16), CGrid::kFree) << k;
        EXPECT_EQ(p[k].speed, 100);
      }
    }
    Call("mp_grid_destroy", {double(id)});
  }
}

TEST_F(MotionGrid, NoPathLeavesPathAndCellsAsTheyWere) {
  struct Case {
    const char* what;
    double xs, ys, xg, yg;
  } cases[] = {
      {"goal in a forbidden cell", 5, 5, 40, 40},
      {"start in a forbidden cell", 40, 40, 5, 5},
      {"goal just past the right edge", 5, 5, 64, 5},
      {"goal above the grid", 5, 5, 5, -1},
      {"start outside", -1, 5, 5, 5},
      {"goal walled in", 5, 5, 56, 56},
  };
  // The grid covers 0 up to but not including 64 in both directions, so a goal at x = 64 is
  // already outside.
  int id = Create(0, 0, 4, 4, 16, 16);
  // These three cells enclose the corner cell (3,3), which stays free itself. Diagonal moves are
  // allowed in this test, but the only diagonal neighbour, (2,2), is forbidden too.
  Call("mp_grid_add_cell", {double(id), 2.0, 2.0});
  Call("mp_grid_add_cell", {double(id), 2.0, 3.0});
  Call("mp_grid_add_cell", {double(id), 3.0, 2.0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The path is given one known point before each search, so a failed search that cleared or
    // rewrote it would show up in Points().
    Path().ClearPoints();
    Path().AddPoint(1, 2, 50);
    RCall r = GridPath(id, c.xs, c.ys, c.xg, c.yg, true);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(Points(), "1,2");
    EXPECT_EQ(Rows(id), "..../..../..##/..#.");
  }
}

TEST_F(MotionGrid, RectanglesCoverTheCellsTheyTouch) {
  // A grid of 4 x 3 cells of 10 x 10 at (10, 20).
  struct Case {
    // The cell index is the distance from the grid's corner divided by the cell size, cut towards
    // zero. For x = 5 that is -5 / 10, which gives column 0, while x = -1 gives -11 / 10, column
    // -1, outside the grid. Corners 39 and 21 give columns 2 and 1, which are put in order first.
    const char* what;
    double x1, y1, x2, y2;
    const char* rows;
  } cases[] = {
      {"less than a cell left and above counts for the first column and row", 5, 15, 5, 15, "#.../..../...."},
      {"corners in any order", 39, 39, 21, 21, ".##./.##./...."},
      {"beyond the far corner is clipped", 40, 40, 1000, 1000, "..../..../...#"},
      {"a cell and more left of the grid changes nothing", -50, 20, -1, 49, "..../..../...."},
      {"one pixel", 30, 30, 30, 30, "..../..#./...."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int id = Create(10, 20, 4, 3, 10, 10);
    Call("mp_grid_add_rectangle", {double(id), c.x1, c.y1, c.x2, c.y2});
    EXPECT_EQ(Rows(id), c.rows);
    Call("mp_grid_destroy", {double(id)});
  }
  int id = Create(10, 20, 4, 3, 10, 10);
  // The rectangle reaches beyond the grid on all sides and is clipped to it, so every cell is
  // forbidden before part is cleared again.
  Call("mp_grid_add_rectangle", {double(id), 0.0, 0.0, 100.0, 100.0});
  Call("mp_grid_clear_rectangle", {double(id), 20.4, 30.0, 29.4, 49.0});  // x rounds to 20..29
  EXPECT_EQ(Rows(id), "####/#.##/#.##");
}

TEST_F(MotionGrid, CellsAndTheGridTable) {
  int a = Create(0, 0, 3, 2, 8, 8);
  int b = Create(0, 0, 3, 2, 8, 8);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  // Pairs are column and row. The first four lie just outside the 3 x 2 grid, one on each side,
  // and are ignored. In the last one 2.4 rounds to 2, which marks cell (2,1).
  for (auto [h, v] : std::initializer_list<std::pair<double, double>>{{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {2.4, 1}})
    Call("mp_grid_add_cell", {double(a), h, v});
  EXPECT_EQ(Rows(a), ".../..#");
  Call("mp_grid_add_cell", {double(a), 0.0, 0.0});
  Call("mp_grid_clear_cell", {double(a), 2.0, 1.0});
  EXPECT_EQ(Rows(a), "#../...");
  Call("mp_grid_add_rectangle", {double(a), 0.0, 0.0, 100.0, 100.0});
  Call("mp_grid_clear_all", {double(a)});
  EXPECT_EQ(Rows(a), ".../...");

  // A destroyed grid's slot is taken by the next one; ids that name no grid
  // are ignored without a message.
  Call("mp_grid_destroy", {double(a)});
  EXPECT_EQ(GetGrid(a), nullptr);
  // A destroyed slot, an index past the end of the table, a negative one and a number no int can
  // hold.
  for (double bad : {double(a), 2.0, -1.0, 1e300}) {
    for (const char* f : {"mp_grid_clear_all", "mp_grid_destroy", "mp_grid_draw"})
      EXPECT_EQ(Call(f, {bad}).error, "") << f;
    EXPECT_EQ(Call("mp_grid_add_cell", {bad, 0.0, 0.0}).error, "");
    EXPECT_EQ(Call("mp_grid_add_instances", {bad, -3.0, 1.0}).error, "");
    // Path 99 does not exist either, yet no error is reported: the missing grid settles the call
    // first. With a valid grid a missing path does give a message.
    RCall r = Call("mp_grid_path", {bad, 99.0, 1.0, 1.0, 2.0, 2.0, 0.0});  // a missing path too
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.error, "");
  }
  // Slot 0 is free again and is reused. Slot 1 still belongs to b, so the grid after that gets id
  // 2.
  EXPECT_EQ(Create(5, 5, 1, 1, 4, 4), a);
  EXPECT_EQ(Create(5, 5, 1, 1, 4, 4), 2);
  EXPECT_EQ(Rows(b), ".../...");
}

TEST_F(MotionGrid, PathErrorsAndUnusableGrids) {
  int id = Create(0, 0, 4, 4, 16, 16);
  RCall r = Call("mp_grid_path", {double(id), 7.0, 1.0, 1.0, 20.0, 20.0, 1.0});
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.error, "Trying to assign to a non-existing path.");

  // Grids too large for memory are refused; grids without cells or with
  // empty cells are harmless.
  RCall huge = Call("mp_grid_create", {0.0, 0.0, 100000.0, 100000.0, 1.0, 1.0});
  // The request is for 10,000,000,000 cells, a count that does not fit in 32 bits. The call
  // reports an error and returns -1 instead of an id.
  EXPECT_EQ(huge.value, -1);
  EXPECT_EQ(huge.error, "Error in function mp_grid_create().");
  for (auto [h, v, cw, ch] : {std::array{-3.0, 5.0, 8.0, 8.0}, std::array{-3.0, -5.0, 8.0, 8.0},
                              std::array{4.0, 4.0, 0.0, 0.0}, std::array{4.0, 4.0, -8.0, 8.0}}) {
    // Two negative counts, -3 and -5, multiply to a positive 15, so the sign of the product alone
    // does not tell an unusable grid. A cell size of 0 matters because positions are divided by
    // it.
    SCOPED_TRACE(std::to_string(h) + " " + std::to_string(v) + " " + std::to_string(cw));
    int g = Create(0, 0, h, v, cw, ch);
    ASSERT_GE(g, 0);
    Call("mp_grid_add_rectangle", {double(g), -100.0, -100.0, 100.0, 100.0});
    Call("mp_grid_add_cell", {double(g), 0.0, 0.0});
    EXPECT_EQ(GridPath(g, 0, 0, 0, 0, true).value, 0);
    Call("mp_grid_draw", {double(g)});
    Call("mp_grid_destroy", {double(g)});
  }
}

TEST_F(MotionGrid, InstancesForbidTheirBoxOrTheirMask) {
  int child = AddObject("wall_child", wall);
  // A 16 x 16 sprite whose mask is its diagonal: the box covers 2 x 2 cells
  // of 8 x 8, the mask only two of them.
  int diagonal = AddSprite(16, 16, [](int x, int y) { return x == y; });
  StartEmpty();
  CInstance* w = Place(wall, 0, 0, false, diagonal);
  CInstance* c = Place(child, 32, 0, false, diagonal);
  CInstance* m = Place(mover, 0, 32, false, diagonal);
  CInstance* gone = Place(wall, 32, 32, false, diagonal);
  // A marked instance is skipped, so cell (4,4) and its neighbours stay free in every expected
  // grid, including the one for all instances.
  gone->marked = true;
  Place(mover, 48, 48, false, -1);  // no sprite: a box far outside
  struct Case {
    const char* what;
    double obj, prec;
    const char* rows;
  } cases[] = {
      {"an object with its descendants, by box", double(wall), 0,
       "##..##../##..##../......../......../......../......../......../........"},
      {"an object with its descendants, precisely", double(wall), 1,
       "#...#.../.#...#../......../......../......../......../......../........"},
      {"an instance id", double(m->id), 1, "......../......../......../......../#......./.#....../......../........"},
      {"self", -1, 0, "......../......../......../......../##....../##....../......../........"},
      {"other", -2, 1, "#......./.#....../......../......../......../......../......../........"},
      {"all", -3, 1, "#...#.../.#...#../......../......../#......./.#....../......../........"},
      {"no object", -4, 0, "......../......../......../......../......../......../......../........"},
      {"an id of no instance", 100999, 0, "......../......../......../......../......../......../......../........"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int id = Create(0, 0, 8, 8, 8, 8);
    // Here m is self and w is other, which is what -1 and -2 resolve to: rows 4 and 5 for m, rows
    // 0 and 1 for w.
    Call("mp_grid_add_instances", {double(id), k.obj, k.prec}, m, w);
    EXPECT_EQ(Rows(id), k.rows);
    Call("mp_grid_destroy", {double(id)});
  }
  // Precision never frees a cell that was already forbidden.
  int id = Create(0, 0, 8, 8, 8, 8);
  Call("mp_grid_add_cell", {double(id), 1.0, 0.0});
  Call("mp_grid_add_instances", {double(id), double(child), 1.0});
  // Cell (1,0) was marked by hand. The child at (32,0) adds only the two cells on its diagonal,
  // (4,0) and (5,1).
  EXPECT_EQ(Rows(id), ".#..#.../.....#../......../......../......../......../......../........");
  (void)c;
}

TEST_F(MotionGrid, DrawsEachCellGreenOrRed) {
  platform::CRecordDevice dev;
  gfxtest::InstallDevice(&dev);
  int id = Create(10, 20, 2, 1, 16, 8);
  Call("mp_grid_add_cell", {double(id), 1.0, 0.0});
  Call("mp_grid_draw", {double(id)});
  // Drawing is collected in a batch, so the device has the vertices for certain only after this
  // flush.
  FlushBatch();
  std::vector<platform::RVertex> v;
  for (const auto& d : dev.draws) v.insert(v.end(), d.vertices.begin(), d.vertices.end());
  // The device is a local variable, so it is removed before the assertion below, which would leave
  // the test early on failure with the pointer still installed.
  gfxtest::InstallDevice(nullptr);
  ASSERT_EQ(v.size(), 8u);
  EXPECT_FLOAT_EQ(v[0].x, 10);
  EXPECT_FLOAT_EQ(v[0].y, 20);
  // Each cell is four vertices, so index 4 begins the second cell, at 10 + 16 = 26.
  EXPECT_FLOAT_EQ(v[4].x, 26);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(v[size_t(k)].color, 0xFF008000u);
    EXPECT_EQ(v[size_t(k) + 4].color, 0xFFFF0000u);
  }
}

}  // namespace
