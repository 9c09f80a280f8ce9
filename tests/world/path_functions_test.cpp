// Paths: the computed polyline, positions along it, the editing operations
// and the path functions of the game library.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/byte_stream.h"
#include "gamedata/game_data.h"
#include "gamedata/path.h"
#include "testing/builtin_call.h"
#include "world/game_globals.h"
#include "world/path_functions.h"

namespace {

// Fields are written directly, past the limits the setters apply, so a precision of 1000000 or a
// kind of 5 reaches Compute as it stands. Compute has to come last: Computed and Length then
// reflect the fields just set, and the tests below read both without calling it themselves.
CPath MakePath(int kind, bool closed, int precision, std::vector<RPathPoint> points) {
  CPath p;
  p.kind = kind;
  p.closed = closed;
  p.precision = precision;
  p.points = std::move(points);
  p.Compute();
  return p;
}

// The path is already computed when a case is built. The text in what is more than a label: the
// test compares it to pick out the one case whose expected list stays empty because only its size
// is checked.
struct RComputedCase {
  const char* what;
  CPath path;
  std::vector<RPathComputed> expected;
};

TEST(PathCompute, PolylinesOfEachKind) {
  // Smooth open (0,0),(100,0),(100,100) at precision 1: A = (50,0), B =
  // (100,0), C = (100,50), so M = (A + 2B + C) / 4 = (87.5, 12.5).
  double m = std::sqrt(87.5 * 87.5 + 12.5 * 12.5);
  // The second part runs from M to (100,100), 12.5 across and 87.5 down, so it is as long as the
  // first: about 88.39 each and 176.78 together. A and C shape the curve but are not points of the
  // polyline.
  double mEnd = m + std::sqrt(12.5 * 12.5 + 87.5 * 87.5);
  // Expected entries are x, y, speed and the length travelled so far. Speed is smoothed with the
  // same weights as position: for speeds 100, 200, 100 the midpoints have 150, and (150 + 2 * 200
  // + 150) / 4 = 175.
  const RComputedCase cases[] = {
      // Closed: back to the start along the diagonal.
      {"straight closed", MakePath(0, true, 4, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}),
       {{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 100, 200}, {0, 0, 100, 200 + std::sqrt(20000.0)}}},
      {"straight open", MakePath(0, false, 4, {{0, 0, 50}, {0, 30, 100}}), {{0, 0, 50, 0}, {0, 30, 100, 30}}},
      {"a kind that is neither is straight", MakePath(5, false, 4, {{0, 0, 100}, {3, 4, 100}}),
       {{0, 0, 100, 0}, {3, 4, 100, 5}}},
      {"smooth open of two points", MakePath(1, false, 4, {{0, 0, 100}, {30, 40, 100}}),
       {{0, 0, 100, 0}, {30, 40, 100, 50}}},
      {"smooth precision 0 keeps only the ends", MakePath(1, false, 0, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}),
       {{0, 0, 100, 0}, {100, 100, 100, std::sqrt(20000.0)}}},
      {"smooth open, precision 1", MakePath(1, false, 1, {{0, 0, 100}, {100, 0, 200}, {100, 100, 100}}),
       {{0, 0, 100, 0}, {87.5, 12.5, 175, m}, {100, 100, 100, mEnd}}},
      {"smooth closed, precision 0 has nothing", MakePath(1, true, 0, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}),
       {}},
      {"no points", MakePath(1, true, 4, {}), {}},
      // Bad data with a huge precision is limited to 8 levels: at most
      // 2^8 - 1 points per segment, plus the two ends.
      {"stored precision is limited", MakePath(1, false, 1000000, {{0, 0, 100}, {1e9, 0, 100}, {1e9, 1e9, 100}}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto& got = c.path.Computed();
    // This text must match the label in the table exactly. Otherwise the case would fall through
    // and be compared with its empty expected list.
    if (std::string(c.what) == "stored precision is limited") {
      EXPECT_EQ(got.size(), 255u + 2u);
      continue;
    }
    // An assertion that ends the test, since the loop below indexes expected with positions taken
    // from got.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].x, c.expected[i].x) << i;
      EXPECT_DOUBLE_EQ(got[i].y, c.expected[i].y) << i;
      EXPECT_DOUBLE_EQ(got[i].speed, c.expected[i].speed) << i;
      EXPECT_DOUBLE_EQ(got[i].length, c.expected[i].length) << i;
    }
    // The total length is the running length of the last computed point, for example 200 + 141.42
    // for the closed triangle, and 0 when nothing was computed.
    EXPECT_DOUBLE_EQ(c.path.Length(), got.empty() ? 0 : got.back().length);
  }
}

TEST(PathCompute, SmoothingStopsSplittingShortParts) {
  // Control points 2 pixels apart: every part is short, so each segment
  // adds only its middle point however deep the precision.
  CPath p = MakePath(1, false, 8, {{0, 0, 100}, {2, 0, 100}, {4, 0, 100}, {6, 0, 100}});
  // Four control points of an open path give two smoothed segments, one around each inner point.
  // Each adds one middle point, and the two ends make four.
  EXPECT_EQ(p.Computed().size(), 2u + 2u);
}

TEST(PathPosition, InterpolatesAlongTheLengthAndClampsTheFraction) {
  CPath p = MakePath(0, false, 4, {{0, 0, 100}, {100, 0, 200}, {100, 50, 0}});
  struct {
    // The path is 100 + 50 = 150 long. At 0.5 the position is 75 along, three quarters through the
    // first part, so the speed is 100 + 0.75 * 100 = 175. At 0.8 it is 120 along, 20 into the
    // second part of 50, so the speed is 200 - 0.4 * 200 = 120.
    double t, x, y, speed;
  } cases[] = {{0.5, 75, 0, 175},   {1.0 / 3, 50, 0, 150}, {0.8, 100, 20, 120}, {-1, 0, 0, 100},
               {2, 100, 50, 0},     {1, 100, 50, 0},       {0, 0, 0, 100}};
  for (const auto& c : cases) {
    RPathPoint q = p.PointAt(c.t);
    EXPECT_NEAR(q.x, c.x, 1e-9) << c.t;
    EXPECT_NEAR(q.y, c.y, 1e-9) << c.t;
    EXPECT_NEAR(q.speed, c.speed, 1e-9) << c.t;
  }
  // Without points the answer is the origin at speed 100, unlike ControlPoint, which gives speed 1
  // for an index out of range.
  RPathPoint none = MakePath(0, false, 4, {}).PointAt(0.5);
  EXPECT_EQ(none, (RPathPoint{0, 0, 100}));
  // Both points coincide, so the length is 0 and a fraction of it selects nothing. The first point
  // is returned with its own speed of 30, not a mix with 60.
  RPathPoint still = MakePath(0, true, 4, {{7, 8, 30}, {7, 8, 60}}).PointAt(0.5);
  EXPECT_EQ(still, (RPathPoint{7, 8, 30}));
}

// Compute is not called between the edits, so each length read here shows that the edit itself
// brought the polyline up to date.
TEST(PathEdit, SettersAndPointEditsKeepThePolylineCurrent) {
  CPath p = MakePath(0, false, 4, {{0, 0, 100}, {10, 0, 100}});
  p.SetPrecision(12);
  EXPECT_EQ(p.precision, 8);
  p.SetPrecision(-3);
  EXPECT_EQ(p.precision, 0);
  p.SetKind(5);
  EXPECT_EQ(p.kind, 0);
  EXPECT_EQ(p.ControlPoint(2), (RPathPoint{0, 0, 1}));
  EXPECT_EQ(p.ControlPoint(-1), (RPathPoint{0, 0, 1}));

  // AddPoint returns the index of the new point, here 2 because two points were there before. The
  // length grows from 10 to 20.
  EXPECT_EQ(p.AddPoint(10, 10, 50), 2);
  EXPECT_DOUBLE_EQ(p.Length(), 20);
  p.InsertPoint(4, 1, 1, 1);  // beyond the count: nothing
  p.InsertPoint(3, 0, 10, 100);  // at the count: appended
  EXPECT_DOUBLE_EQ(p.Length(), 30);
  // Inserting at 0 moves the others up and adds the 10 pixels from (-10,0) to (0,0), which makes
  // 40.
  p.InsertPoint(0, -10, 0, 100);
  EXPECT_EQ(p.points.front(), (RPathPoint{-10, 0, 100}));
  EXPECT_DOUBLE_EQ(p.Length(), 40);
  // With five points the last valid index is 4. Changing or deleting index 5 is ignored, whereas
  // inserting at the count is allowed.
  p.ChangePoint(5, 1, 1, 1);
  p.DeletePoint(5);
  EXPECT_EQ(p.points.size(), 5u);
  // The first point moves onto the second, so the path loses 10 pixels here, and deleting the
  // duplicate afterwards leaves the length at 30. Closing it then adds the 10 pixels from (0,10)
  // back to (0,0).
  p.ChangePoint(0, 0, 0, 100);
  p.DeletePoint(0);
  EXPECT_DOUBLE_EQ(p.Length(), 30);
  p.SetClosed(true);
  EXPECT_DOUBLE_EQ(p.Length(), 40);
  p.ClearPoints();
  EXPECT_TRUE(p.Computed().empty());
  EXPECT_DOUBLE_EQ(p.Length(), 0);
}

TEST(PathEdit, TransformationsWorkAroundTheCentreOfTheBox) {
  auto pts = [] { return std::vector<RPathPoint>{{0, 0, 100}, {40, 0, 50}, {40, 20, 100}}; };
  // The assertion on the size returns from this lambda only. It protects the indexing below, but
  // the calling test carries on. Speeds are not compared here.
  auto near = [](const CPath& p, std::vector<std::pair<double, double>> want) {
    ASSERT_EQ(p.points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(p.points[i].x, want[i].first, 1e-9) << i;
      EXPECT_NEAR(p.points[i].y, want[i].second, 1e-9) << i;
    }
  };
  // The box is (0,0)-(40,20), its centre (20,10).
  CPath p = MakePath(0, false, 4, pts());
  // Mirroring turns x into 2 * 20 - x, so 0 and 40 change places. Flip does the same to y with 2 *
  // 10 - y.
  p.Mirror();
  near(p, {{40, 0}, {0, 0}, {0, 20}});
  p = MakePath(0, false, 4, pts());
  p.Flip();
  near(p, {{0, 20}, {40, 20}, {40, 0}});
  p = MakePath(0, false, 4, pts());
  // An offset (dx, dy) from the centre becomes (dy, -dx). The first point is at (-20,-10) from the
  // centre, which turns into (-10,20) and so lands on (10,30).
  p.Rotate(90);  // counter-clockwise on the screen: right becomes up
  near(p, {{10, 30}, {10, -10}, {30, -10}});
  p = MakePath(0, false, 4, pts());
  // Only the offsets from the centre are scaled: x goes from 20 - 20 to 20 - 40 = -20, y from 10 -
  // 10 to 10 - 5 = 5. The sides become 80 and 10 long, hence the length of 90.
  p.Scale(2, 0.5);
  near(p, {{-20, 5}, {60, 5}, {60, 15}});
  EXPECT_DOUBLE_EQ(p.Length(), 90);
  p = MakePath(0, false, 4, pts());
  p.Shift(5, -5);
  near(p, {{5, -5}, {45, -5}, {45, 15}});
  p = MakePath(0, false, 4, pts());
  p.Reverse();
  near(p, {{40, 20}, {40, 0}, {0, 0}});
  EXPECT_EQ(p.points[1].speed, 50);

  CPath one = MakePath(0, false, 4, {{3, 3, 100}});
  one.Reverse();
  one.Mirror();  // a single point is its own centre
  near(one, {{3, 3}});

  p = MakePath(0, false, 4, pts());
  // Source and target are the same path, so the points are read from the list that is growing.
  // Exactly one copy must be added, joined by the diagonal from (40,20) back to (0,0).
  p.Append(p);
  EXPECT_EQ(p.points.size(), 6u);
  EXPECT_DOUBLE_EQ(p.Length(), 60 + std::sqrt(40.0 * 40 + 20 * 20) + 60);
  CPath copy;
  copy.Assign(MakePath(1, false, 2, pts()));
  EXPECT_EQ(copy.kind, 1);
  EXPECT_FALSE(copy.closed);
  EXPECT_EQ(copy.precision, 2);
  EXPECT_EQ(copy.points, pts());
  EXPECT_EQ(copy.Computed().size(), MakePath(1, false, 2, pts()).Computed().size());
}

TEST(PathDraw, StripsEveryFourPixelsMovedToTheStart) {
  CPath line = MakePath(0, false, 4, {{10, 20, 100}, {110, 20, 100}});  // 100 long: 25 parts
  // With false as the last argument the strip is moved so that the path's start falls on the given
  // position. With true the path keeps its own coordinates and the position has no effect.
  auto moved = line.DrawStrips(0, 0, false);
  ASSERT_EQ(moved.size(), 1u);
  ASSERT_EQ(moved[0].size(), 26u);
  EXPECT_EQ(moved[0].front().x, 0);
  EXPECT_EQ(moved[0].front().y, 0);
  EXPECT_EQ(moved[0][1].x, 4);
  EXPECT_EQ(moved[0].back().x, 100);
  auto where = line.DrawStrips(0, 0, true);
  EXPECT_EQ(where[0].front().x, 10);
  EXPECT_EQ(where[0].back().y, 20);

  // 4000 long: 1001 points in strips of at most 500, each starting where
  // the one before ended.
  auto longOne = MakePath(0, false, 4, {{0, 0, 100}, {4000, 0, 100}}).DrawStrips(0, 0, true);
  // Neighbouring strips share a point, so the first brings 500 points, the second 499 new ones and
  // the third 2 new ones, 1001 in all.
  ASSERT_EQ(longOne.size(), 3u);
  EXPECT_EQ(longOne[0].size(), 500u);
  EXPECT_EQ(longOne[1].size(), 500u);
  EXPECT_EQ(longOne[2].size(), 3u);
  EXPECT_EQ(longOne[1].front(), longOne[0].back());
  EXPECT_EQ(longOne[2].back().x, 4000);

  // Shorter than 2 pixels (n rounds to 0) or empty: nothing to draw.
  EXPECT_TRUE(MakePath(0, false, 4, {{0, 0, 100}, {1.9, 0, 100}}).DrawStrips(0, 0, false).empty());
  EXPECT_TRUE(CPath().DrawStrips(0, 0, false).empty());
  // An absurd length is drawn with a bounded number of points.
  auto huge = MakePath(0, false, 4, {{0, 0, 100}, {1e300, 0, 100}}).DrawStrips(0, 0, true);
  size_t total = 0;
  for (const auto& strip : huge) total += strip.size();
  EXPECT_LE(total, 1100000u);
}

TEST(PathRecord, LoadsVersion530AndComputesAndRefusesOthers) {
  CPath source = MakePath(0, true, 3, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}});
  CStream s;
  source.Save(s);
  // Reading goes on from the stream's current position, which is behind the record after Save.
  s.Seek(0);
  CPath read;
  ASSERT_TRUE(read.Load(s));
  EXPECT_EQ(read.points, source.points);
  EXPECT_EQ(read.precision, 3);
  // Load computes the polyline itself. The diagonal of 141.42 in the length also shows that the
  // closed flag survived, which is not compared on its own.
  EXPECT_DOUBLE_EQ(read.Length(), 200 + std::sqrt(20000.0));

  CStream bad;
  bad.WriteInt(800);
  bad.WriteInt(0);
  bad.WriteBool(true);
  bad.WriteInt(4);
  bad.WriteInt(0);
  bad.Seek(0);
  EXPECT_FALSE(read.Load(bad));
}

class PathFunctionTest : public ::testing::Test {
 protected:
  CGameData data;
  void SetUp() override {
    SetGameData(&data);
    auto p = std::make_unique<CPath>(MakePath(0, false, 4, {{0, 0, 100}, {100, 0, 200}}));
    data.paths.Add(std::move(p), "pth_line");
  }
  // The global pointer refers to a member of this fixture, so it must be cleared before the
  // fixture is destroyed.
  void TearDown() override { SetGameData(nullptr); }
  RCallResult Call(const char* name, const std::vector<RValue>& args) { return CallBuiltin({PathFunctions()}, name, args); }
};

TEST_F(PathFunctionTest, TheListAddsDuplicatesAndDeletes) {
  // Path 0 comes from SetUp, so the new one gets index 1, and its default name is built from that
  // index.
  EXPECT_EQ(Call("path_add", {}).value.real, 1);
  EXPECT_EQ(Call("path_get_name", {1.0}).value.Str(), "__newpath1");
  EXPECT_EQ(Call("path_get_number", {1.0}).value.real, 0);
  EXPECT_EQ(Call("path_duplicate", {0.0}).value.real, 2);
  EXPECT_EQ(Call("path_name", {2.0}).value.Str(), "__newpath2");
  EXPECT_EQ(Call("path_get_length", {2.0}).value.real, 100);
  EXPECT_EQ(Call("path_duplicate", {9.0}).value.real, -1);
  // Deleting empties the slot without moving the later paths, so index 2 still names the
  // duplicate.
  Call("path_delete", {0.0});
  EXPECT_EQ(Call("path_exists", {0.0}).value.real, 0);
  EXPECT_EQ(Call("path_get_name", {0.0}).value.Str(), "<undefined>");
  EXPECT_EQ(Call("path_exists", {2.0}).value.real, 1);
  EXPECT_EQ(Call("path_get_length", {0.0}).value.real, 0);  // a missing path gives zeros
}

TEST_F(PathFunctionTest, FunctionsReachTheOperations) {
  EXPECT_EQ(Call("path_add_point", {0.0, 100.0, 100.0, 100.0}).value.real, 2);
  EXPECT_EQ(Call("path_get_length", {0.0}).value.real, 200);
  // A quarter of the length of 200 is 50, halfway through the first part, where the speed is
  // midway between 100 and 200. These functions take a fraction of the length, while the
  // path_get_point functions take an index.
  EXPECT_EQ(Call("path_get_x", {0.0, 0.25}).value.real, 50);
  EXPECT_EQ(Call("path_get_speed", {0.0, 0.25}).value.real, 150);
  EXPECT_EQ(Call("path_get_y", {0.0, 0.75}).value.real, 50);
  EXPECT_EQ(Call("path_get_point_speed", {0.0, 1.0}).value.real, 200);
  EXPECT_EQ(Call("path_get_point_speed", {0.0, 7.0}).value.real, 1);
  Call("path_set_closed", {0.0, 1.0});
  EXPECT_EQ(Call("path_get_closed", {0.0}).value.real, 1);
  EXPECT_NEAR(Call("path_get_length", {0.0}).value.real, 200 + std::sqrt(20000.0), 1e-9);
  Call("path_set_precision", {0.0, 12.0});
  EXPECT_EQ(Call("path_get_precision", {0.0}).value.real, 8);
  Call("path_set_kind", {0.0, 5.0});
  EXPECT_EQ(Call("path_get_kind", {0.0}).value.real, 0);
  Call("path_shift", {0.0, 10.0, 0.0});
  EXPECT_EQ(Call("path_get_point_x", {0.0, 0.0}).value.real, 10);
  Call("path_add", {});
  Call("path_assign", {1.0, 0.0});
  EXPECT_EQ(Call("path_get_number", {1.0}).value.real, 3);
  Call("path_append", {1.0, 0.0});
  Call("path_append", {1.0, 9.0});  // a missing other does nothing
  EXPECT_EQ(Call("path_get_number", {1.0}).value.real, 6);
  // Deleting and inserting at 0 replaces the first of the six points with (1,2) at speed 3, so y
  // reads 2 before path_change_point overwrites it.
  Call("path_delete_point", {1.0, 0.0});
  Call("path_insert_point", {1.0, 0.0, 1.0, 2.0, 3.0});
  EXPECT_EQ(Call("path_get_point_y", {1.0, 0.0}).value.real, 2);
  Call("path_change_point", {1.0, 0.0, 4.0, 5.0, 6.0});
  EXPECT_EQ(Call("path_get_point_x", {1.0, 0.0}).value.real, 4);
  Call("path_clear_points", {1.0});
  EXPECT_EQ(Call("path_get_number", {1.0}).value.real, 0);
}

}  // namespace
