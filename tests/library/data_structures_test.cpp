/*
 * Tests the ds_ functions by calling them by name through the library fixture and checking the
 * value and the error they report. Where the functions hide something, such as a queue's head
 * position or the order inside a map, the tests fetch the live object from DataStructures() and
 * look at its fields. A few build a structure directly to test sorting or its text form. Several
 * tests expect the first index of a kind to be 0, so each must start with no structures left from
 * the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "library/data_structures.h"
#include "testing/library_call.h"

namespace {

// The one message shared by all kinds, whether the index was never used, is negative or belongs to
// a destroyed structure.
constexpr const char* kNoStructure = "Data structure with index does not exist.";

using DataStructures_test = LibraryTest;

// Each kind numbers its structures separately and a new one takes a freed index before a higher
// one: with lists 0, 1 and 2, destroying 0 makes the next list 0 again.
TEST_F(DataStructures_test, IndicesReuseTheFirstFreeSlotPerKind) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Real("ds_list_create"), i);
  EXPECT_EQ(Real("ds_map_create"), 0);
  CallLib("ds_list_destroy", {0.0});
  EXPECT_EQ(Real("ds_list_create"), 0);
  CallLib("ds_list_destroy", {2.0});
  EXPECT_EQ(Real("ds_list_create"), 2);
  // The lists created and destroyed above did not affect the maps: this is simply the second map.
  EXPECT_EQ(Real("ds_map_create"), 1);
  // An index rounds ties to even: 0.5 is list 0.
  CallLib("ds_list_add", {0.5, 7.0});
  EXPECT_EQ(Real("ds_list_size", {0.0}), 1);
}

TEST_F(DataStructures_test, InvalidIndexReportsAndDoesNothing) {
  struct RCase { const char* name; std::vector<RValue> args; };
  double l = Real("ds_list_create");
  // Only list 0 exists, so index 0 is still invalid for stacks, grids, maps and queues. In
  // ds_list_copy the target is valid and only the source is missing, which is enough to refuse the
  // call.
  const RCase cases[] = {
      {"ds_list_add", {5.0, 1.0}}, {"ds_list_size", {-1.0}}, {"ds_stack_pop", {0.0}},
      {"ds_list_copy", {l, 9.0}}, {"ds_grid_get", {0.0, 0.0, 0.0}}, {"ds_map_destroy", {0.0}},
      {"ds_priority_write", {3.0}}, {"ds_queue_read", {0.0, "C9000000"}},
  };
  for (const RCase& c : cases) {
    RLibCall r = CallLib(c.name, c.args);
    EXPECT_EQ(r.error, kNoStructure) << c.name;
    // A failed call still returns a real 0, so the error text is the only way to tell it from a
    // genuine 0.
    EXPECT_TRUE(r.value.IsReal() && r.value.real == 0) << c.name;
  }
  CallLib("ds_list_destroy", {l});
  // A destroyed index is invalid straight away, so destroying it twice reports an error.
  EXPECT_EQ(CallLib("ds_list_destroy", {l}).error, kNoStructure);
}

TEST_F(DataStructures_test, StackAndQueue) {
  double s = Real("ds_stack_create");
  // Popping an empty stack gives 0 and must not disturb its size.
  EXPECT_EQ(Real("ds_stack_pop", {s}), 0);
  EXPECT_EQ(Real("ds_stack_empty", {s}), 1);
  CallLib("ds_stack_push", {s, 1.0});
  CallLib("ds_stack_push", {s, "two"});
  EXPECT_EQ(Str("ds_stack_top", {s}), "two");
  EXPECT_EQ(Str("ds_stack_pop", {s}), "two");
  EXPECT_EQ(Real("ds_stack_size", {s}), 1);

  double q = Real("ds_queue_create");
  for (int i = 1; i <= 100; ++i) CallLib("ds_queue_enqueue", {q, double(i)});
  // The pointer is kept across the calls below, so the test relies on the queue object staying
  // where it is while entries are removed.
  CDS_Queue* queue = DataStructures().queues.Get(q);
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(Real("ds_queue_dequeue", {q}), i);
  // Dequeuing only moves the head forward and leaves the entries in place until the head passes
  // 50.
  EXPECT_EQ(queue->head, 50);
  EXPECT_EQ(Real("ds_queue_dequeue", {q}), 51);  // the first compaction
  EXPECT_EQ(queue->head, 0);
  // The 51st removal shifts the remaining 100 - 51 = 49 entries to the front, so the head is 0 and
  // the tail 49.
  EXPECT_EQ(queue->tail, 49);
  for (int i = 52; i <= 60; ++i) CallLib("ds_queue_dequeue", {q});
  // The size is tail minus head: nine more removals after the shift leave 49 - 9 = 40 entries,
  // from 61 to 100.
  EXPECT_EQ(Real("ds_queue_size", {q}), 40);
  EXPECT_EQ(Real("ds_queue_head", {q}), 61);
  EXPECT_EQ(Real("ds_queue_tail", {q}), 100);
}

TEST_F(DataStructures_test, ListSearchSortAndPrecision) {
  double l = Real("ds_list_create");
  CallLib("ds_list_add", {l, 0.500000001});
  // The stored value differs from 0.5 by 1e-9, which the default precision accepts as equal.
  EXPECT_EQ(Real("ds_list_find_index", {l, 0.5}), 0);
  // Precision 0 demands exact equality, so the same search now fails. A negative precision is
  // taken by its size, so -1e-8 becomes 1e-8.
  CallLib("ds_set_precision", {0.0});
  EXPECT_EQ(Real("ds_list_find_index", {l, 0.5}), -1);
  CallLib("ds_set_precision", {-1e-8});
  EXPECT_EQ(DsPrecision(), 1e-8);

  CallLib("ds_list_clear", {l});
  for (RValue v : {RValue(3.0), RValue("a"), RValue(1.0), RValue("B")}) CallLib("ds_list_add", {l, v});
  // Ascending order puts reals before strings and compares strings by character code, so "B" comes
  // before "a".
  CallLib("ds_list_sort", {l, 1.0});
  CDS_List* list = DataStructures().lists.Get(l);
  ASSERT_EQ(list->values.size(), 4u);
  EXPECT_EQ(list->values[0].real, 1);
  EXPECT_EQ(list->values[1].real, 3);
  EXPECT_EQ(list->values[2].Str(), "B");
  EXPECT_EQ(list->values[3].Str(), "a");

  // Out-of-range positions change nothing and read as 0.
  CallLib("ds_list_insert", {l, 5.0, 9.0});
  CallLib("ds_list_delete", {l, -1.0});
  CallLib("ds_list_replace", {l, 4.0, 9.0});
  EXPECT_EQ(Real("ds_list_size", {l}), 4);
  EXPECT_EQ(Real("ds_list_find_value", {l, 4.0}), 0);
  // Inserting at the size itself appends, so position 4 works in a list of four, while 5 was
  // refused above. Replacing needs an existing entry, so 4 was refused there.
  CallLib("ds_list_insert", {l, 4.0, 9.0});
  EXPECT_EQ(Real("ds_list_find_value", {l, 4.0}), 9);
}

// Entries 1e-9 apart count as equal and keep their stored order when ascending: 1, 1 + 1e-9, 2, 2
// + 1e-9. Descending is the exact reverse of that, so equal entries swap places, which a stable
// descending sort would not do.
TEST_F(DataStructures_test, DescendingSortReversesEqualEntries) {
  CDS_List list;
  list.values = {RValue(1.0), RValue(2.0), RValue(1.0 + 1e-9), RValue(2.0 + 1e-9)};
  list.Sort(false);
  EXPECT_EQ(list.values[0].real, 2.0 + 1e-9);
  EXPECT_EQ(list.values[1].real, 2.0);
  EXPECT_EQ(list.values[2].real, 1.0 + 1e-9);
  EXPECT_EQ(list.values[3].real, 1.0);
}

TEST_F(DataStructures_test, MapKeepsEqualKeysAndFindsNeighbours) {
  double m = Real("ds_map_create");
  CallLib("ds_map_add", {m, 5.0, "first"});
  // Adding an existing key does not overwrite it. Both entries stay, and a lookup finds the one
  // stored first.
  CallLib("ds_map_add", {m, 5.0, "second"});
  CallLib("ds_map_add", {m, 1.0, "one"});
  EXPECT_EQ(Real("ds_map_size", {m}), 3);
  EXPECT_EQ(Str("ds_map_find_value", {m, 5.0}), "first");
  // The key asked about need not exist: the nearest smaller one is returned. If there is none the
  // answer is 0, which looks the same as a real key of 0.
  EXPECT_EQ(Real("ds_map_find_previous", {m, 100.0}), 5);
  EXPECT_EQ(Real("ds_map_find_previous", {m, 0.0}), 0);
  EXPECT_EQ(Real("ds_map_find_next", {m, 1.0}), 5);
  EXPECT_EQ(Real("ds_map_find_first", {m}), 1);
  // Removes only the first of the equal keys, so the second becomes visible.
  CallLib("ds_map_delete", {m, 5.0});
  EXPECT_EQ(Str("ds_map_find_value", {m, 5.0}), "second");
  EXPECT_EQ(Real("ds_map_size", {m}), 2);
  // Replacing a missing key does nothing; it does not add the key.
  CallLib("ds_map_replace", {m, "missing", 1.0});
  EXPECT_EQ(Real("ds_map_exists", {m, "missing"}), 0);

  // Enough keys for the halving search, strings after reals.
  for (int i = 100; i > 10; --i) CallLib("ds_map_add", {m, double(i), double(i * 2)});
  CallLib("ds_map_add", {m, "zz", 1.0});
  EXPECT_EQ(Real("ds_map_find_value", {m, 37.0}), 74);
  EXPECT_EQ(Str("ds_map_find_last", {m}), "zz");
  CDS_Map* map = DataStructures().maps.Get(m);
  // The halving search needs the keys in order at all times. The loop above added 100 down to 11,
  // so the new keys had to be placed before larger ones. Neighbours may be equal, since duplicates
  // are allowed.
  for (size_t i = 1; i < map->keys.size(); ++i) EXPECT_LE(DsCompare(map->keys[i - 1], map->keys[i]), 0);
}

TEST_F(DataStructures_test, PriorityFirstStoredWinsAndLastMovesIn) {
  double p = Real("ds_priority_create");
  CallLib("ds_priority_add", {p, "a", 2.0});
  CallLib("ds_priority_add", {p, "b", 1.0});
  CallLib("ds_priority_add", {p, "c", 1.0});
  EXPECT_EQ(Str("ds_priority_find_max", {p}), "a");
  // "b" and "c" share priority 1, and "b" wins because it was stored first.
  EXPECT_EQ(Str("ds_priority_delete_min", {p}), "b");
  CDS_Priority* pq = DataStructures().priorities.Get(p);
  ASSERT_EQ(pq->values.size(), 2u);
  // The last entry fills the gap left by the removed one, so "c" moves from position 2 to position
  // 1.
  EXPECT_EQ(pq->values[1].Str(), "c");
  CallLib("ds_priority_change_priority", {p, "c", 9.0});
  EXPECT_EQ(Real("ds_priority_find_priority", {p, "c"}), 9);
  CallLib("ds_priority_delete_value", {p, "a"});
  EXPECT_EQ(Str("ds_priority_find_min", {p}), "c");
}

TEST_F(DataStructures_test, GridOperationsAndStatistics) {
  double g = Real("ds_grid_create", {5.0, 5.0});
  CallLib("ds_grid_set_region", {g, 0.0, 0.0, 1.0, 1.0, "s"});
  // Text cells are skipped when looking for extremes. With no number in the region the starting
  // limits come back unchanged, which is why the maximum is a large negative number and the
  // minimum a large positive one.
  EXPECT_EQ(Real("ds_grid_get_max", {g, 0.0, 0.0, 1.0, 1.0}), -100000000);
  EXPECT_EQ(Real("ds_grid_get_min", {g, 0.0, 0.0, 1.0, 1.0}), 100000000);
  // Multiplying leaves a text cell alone. Adding text to text joins the two, while adding a number
  // to text replaces it.
  CallLib("ds_grid_multiply", {g, 0.0, 0.0, 3.0});
  EXPECT_EQ(Str("ds_grid_get", {g, 0.0, 0.0}), "s");
  CallLib("ds_grid_add", {g, 0.0, 0.0, "t"});
  EXPECT_EQ(Str("ds_grid_get", {g, 0.0, 0.0}), "st");
  CallLib("ds_grid_add", {g, 0.0, 0.0, 4.0});
  EXPECT_EQ(Real("ds_grid_get", {g, 0.0, 0.0}), 4);
  CallLib("ds_grid_set", {g, 9.0, 9.0, 1.0});  // outside: ignored
  EXPECT_EQ(Real("ds_grid_get", {g, 9.0, 9.0}), 0);

  CallLib("ds_grid_clear", {g, 0.0});
  // With radius 0 only a cell exactly at the centre is covered: (2, 3) sets one cell, but a centre
  // of (2.5, 3) falls between cells and sets none.
  CallLib("ds_grid_set_disk", {g, 2.0, 3.0, 0.0, 7.0});
  EXPECT_EQ(Real("ds_grid_get_sum", {g, 0.0, 0.0, 4.0, 4.0}), 7);
  EXPECT_EQ(Real("ds_grid_get", {g, 2.0, 3.0}), 7);
  CallLib("ds_grid_clear", {g, 0.0});
  CallLib("ds_grid_set_disk", {g, 2.5, 3.0, 0.0, 7.0});
  EXPECT_EQ(Real("ds_grid_get_sum", {g, 4.0, 4.0, 0.0, 0.0}), 0);

  CallLib("ds_grid_set", {g, 3.0, 1.0, "x"});
  CallLib("ds_grid_set", {g, 1.0, 4.0, "x"});
  // "x" is at (3, 1) and at (1, 4). The search goes through each column before moving to the next
  // x, so (1, 4) is found first and both functions describe that same cell.
  EXPECT_EQ(Real("ds_grid_value_x", {g, 0.0, 0.0, 4.0, 4.0, "x"}), 1);
  EXPECT_EQ(Real("ds_grid_value_y", {g, 0.0, 0.0, 4.0, 4.0, "x"}), 4);
  EXPECT_EQ(Real("ds_grid_value_disk_exists", {g, 3.0, 1.0, 0.5, "x"}), 1);
  EXPECT_EQ(Real("ds_grid_value_exists", {g, 0.0, 0.0, 2.0, 2.0, "x"}), 0);
  CallLib("ds_grid_set_region", {g, 0.0, 0.0, 0.0, 3.0, 2.0});
  // Rows 0 to 3 of column 0 hold 2 and row 4 holds 0, and both ends of a region count: 8 / 5.
  EXPECT_EQ(Real("ds_grid_get_mean", {g, 0.0, 0.0, 0.0, 4.0}), 8.0 / 5);
  // The disk covers (0, 0), (1, 0) and (0, 1), giving 2 + 0 + 2 = 4. Cell (1, 1) is about 1.41
  // away and left out, and the parts outside the grid are skipped.
  EXPECT_EQ(Real("ds_grid_get_disk_sum", {g, 0.0, 0.0, 1.0}), 4);
}

// Source and target overlap, so copying in the wrong direction would read cells already
// overwritten. The four offsets move the region right, down, left and diagonally.
TEST_F(DataStructures_test, GridRegionOntoItselfDoesNotSmear) {
  double g = Real("ds_grid_create", {4.0, 4.0});
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) CallLib("ds_grid_set", {g, double(x), double(y), double(10 * x + y)});
  struct RCase { double xpos, ypos; };
  for (RCase c : {RCase{1, 0}, RCase{0, 1}, RCase{-1, 0}, RCase{1, 1}}) {
    // A full copy taken anew for each offset, because every pass changes the grid that the next
    // one starts from.
    CDS_Grid before = *DataStructures().grids.Get(g);
    CallLib("ds_grid_set_grid_region", {g, g, 0.0, 0.0, 3.0, 3.0, c.xpos, c.ypos});
    CDS_Grid& after = *DataStructures().grids.Get(g);
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y) {
        // Works out the source cell as x - xpos and y - ypos. With xpos 1, cell (2, 1) must hold
        // what (1, 1) held; with xpos -1, column 3 would need column 4, so it keeps its old value.
        double sx = x - std::max(0.0, c.xpos) + std::max(0.0, -c.xpos), sy = y - std::max(0.0, c.ypos) + std::max(0.0, -c.ypos);
        bool copied = x >= std::max(0.0, c.xpos) && y >= std::max(0.0, c.ypos) && sx < 4 && sy < 4;
        double want = copied ? before.Cell(int64_t(sx), int64_t(sy)).real : before.Cell(x, y).real;
        EXPECT_EQ(after.Cell(x, y).real, want) << c.xpos << "," << c.ypos << " cell " << x << "," << y;
      }
  }
}

// Every kind with mixed content survives its text unchanged; the text of
// another kind leaves a structure as it was.
TEST_F(DataStructures_test, TextRoundTrips) {
  // The empty string and the one with a zero byte inside check that lengths are stored. The length
  // 3 is passed explicitly because the string would otherwise end at the zero byte.
  const std::vector<RValue> mixed = {RValue(1.5), RValue("two"), RValue(-3.0), RValue(""), RValue(std::string("x\0y", 3))};
  double s = Real("ds_stack_create"), q = Real("ds_queue_create"), l = Real("ds_list_create");
  double m = Real("ds_map_create"), p = Real("ds_priority_create"), g = Real("ds_grid_create", {3.0, 2.0});
  for (const RValue& v : mixed) {
    CallLib("ds_stack_push", {s, v});
    CallLib("ds_queue_enqueue", {q, v});
    CallLib("ds_list_add", {l, v});
    CallLib("ds_map_add", {m, v, v});
    CallLib("ds_priority_add", {p, v, v});
  }
  // Moves the queue's head off 0, so that the round trip has to carry it.
  CallLib("ds_queue_dequeue", {q});
  CallLib("ds_grid_set", {g, 2.0, 1.0, "corner"});
  struct RKind { const char* prefix; double id; };
  for (RKind k : {RKind{"stack", s}, RKind{"queue", q}, RKind{"list", l}, RKind{"map", m}, RKind{"priority", p},
                  RKind{"grid", g}}) {
    std::string write = std::string("ds_") + k.prefix + "_write", read = std::string("ds_") + k.prefix + "_read";
    std::string text = Str(write.c_str(), {k.id});
    ASSERT_FALSE(text.empty()) << k.prefix;
    // The new grid is 1 by 1 on purpose, so reading a 3 by 2 text into it must also take over the
    // size.
    double fresh = k.prefix == std::string("grid") ? Real("ds_grid_create", {1.0, 1.0})
                                                   : Real((std::string("ds_") + k.prefix + "_create").c_str());
    EXPECT_EQ(CallLib(read.c_str(), {fresh, text}).error, "");
    // Writing the restored structure again and comparing texts covers every value at once, without
    // separate access for each kind.
    EXPECT_EQ(Str(write.c_str(), {fresh}), text) << k.prefix;
    // Another kind's text: untouched, no report.
    std::string other = k.prefix == std::string("list") ? Str("ds_map_write", {m}) : Str("ds_list_write", {l});
    EXPECT_EQ(CallLib(read.c_str(), {fresh, other}).error, "");
    EXPECT_EQ(Str(write.c_str(), {fresh}), text) << k.prefix;
  }
  // The queue's text keeps the dequeued entry and the spare capacity.
  CDS_Queue restored;
  ASSERT_TRUE(ReadText(restored, Str("ds_queue_write", {q})));
  // Five entries were added and one removed, so the head is 1 and the tail 5. The removed 1.5
  // still sits in slot 0.
  EXPECT_EQ(restored.head, 1);
  EXPECT_EQ(restored.tail, 5);
  EXPECT_EQ(restored.values.size(), 16u);
  EXPECT_EQ(restored.values[0].real, 1.5);
}

TEST_F(DataStructures_test, KnownTextFormat) {
  // Numbers are stored with the low byte first, so 301 (hex 12D) is written 2D010000. Each value
  // holds both a number and a length-prefixed string, whichever of them is in use.
  CDS_List list;
  list.values = {RValue(1.0)};
  // 301, count 1, kind 0, 1.0, empty string.
  EXPECT_EQ(WriteText(list), std::string("2D010000") + "01000000" + "00000000" + "000000000000F03F" + "00000000");
  CDS_Stack stack;
  stack.values = {RValue("A")};
  // A string has kind 1 and the number 0, followed by its length 1 and the byte 41 for 'A'.
  EXPECT_EQ(WriteText(stack), std::string("65000000") + "01000000" + "01000000" + "0000000000000000" + "01000000" + "41");
}

TEST_F(DataStructures_test, UnreadableTextsLeaveTheStructureAlone) {
  double l = Real("ds_list_create");
  CallLib("ds_list_add", {l, 42.0});
  std::string good = Str("ds_list_write", {l});
  const std::string bad[] = {
      "zz", "2D01",                         // not hexadecimal; cut in the count
      good.substr(0, good.size() - 2),      // cut in the last value
      "2D010000FFFFFF7F",                   // a count far beyond the text
      "2D010000FFFFFFFF",                   // a negative count
      "C9000000" "05000000" "09000000" "10000000",  // queue head beyond tail
      "59020000" "FFFFFF7F" "FFFFFF7F",     // grid far larger than the text
  };
  // Every text goes to all three readers, so each also meets texts meant for another kind. The
  // queue and grid are created on the first pass and have index 0; afterwards the list and the
  // grid's width are compared.
  for (const std::string& text : bad) {
    for (const char* fn : {"ds_list_read", "ds_queue_read", "ds_grid_read"}) {
      double id = std::string(fn) == "ds_list_read" ? l : 0.0;
      if (std::string(fn) == "ds_queue_read" && DataStructures().queues.SlotCount() == 0) Real("ds_queue_create");
      if (std::string(fn) == "ds_grid_read" && DataStructures().grids.SlotCount() == 0) Real("ds_grid_create", {2.0, 2.0});
      CallLib(fn, {id, text});
    }
    EXPECT_EQ(Str("ds_list_write", {l}), good) << text;
    EXPECT_EQ(Real("ds_grid_width", {0.0}), 2) << text;
  }
}

TEST_F(DataStructures_test, ShufflesKeepTheElements) {
  double l = Real("ds_list_create");
  for (int i = 0; i < 20; ++i) CallLib("ds_list_add", {l, double(i)});
  CallLib("ds_list_shuffle", {l});
  // Sorting undoes the shuffle, so the test proves that no element was lost or doubled without
  // depending on the random order.
  CallLib("ds_list_sort", {l, 1.0});
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Real("ds_list_find_value", {l, double(i)}), i);
  double g = Real("ds_grid_create", {3.0, 4.0});
  CallLib("ds_grid_set", {g, 1.0, 2.0, 5.0});
  CallLib("ds_grid_shuffle", {g});
  // One cell of 5 among zeros: the sum stays 5 wherever the shuffle puts it.
  EXPECT_EQ(Real("ds_grid_get_sum", {g, 0.0, 0.0, 2.0, 3.0}), 5);
}

TEST_F(DataStructures_test, CopyAndResize) {
  double a = Real("ds_grid_create", {2.0, 2.0}), b = Real("ds_grid_create", {1.0, 1.0});
  CallLib("ds_grid_set", {a, 1.0, 1.0, "v"});
  // Copying takes over the size as well: the target was 1 by 1 and now has a cell (1, 1).
  CallLib("ds_grid_copy", {b, a});
  EXPECT_EQ(Str("ds_grid_get", {b, 1.0, 1.0}), "v");
  CallLib("ds_grid_resize", {b, 3.0, 1.0});
  EXPECT_EQ(Real("ds_grid_width", {b}), 3);
  EXPECT_EQ(Real("ds_grid_get", {b, 1.0, 1.0}), 0);
  // Shrinking to one row dropped the "v", so growing back gives a fresh 0 and not the old value.
  CallLib("ds_grid_resize", {b, 3.0, 2.0});
  EXPECT_EQ(Real("ds_grid_get", {b, 1.0, 1.0}), 0);
  // Cells inside both sizes keep their values when the height changes.
  CallLib("ds_grid_set", {b, 2.0, 1.0, "corner"});
  CallLib("ds_grid_resize", {b, 4.0, 3.0});
  EXPECT_EQ(Str("ds_grid_get", {b, 2.0, 1.0}), "corner");
}

TEST_F(DataStructures_test, OversizedGridsAreRefused) {
  RLibCall made = CallLib("ds_grid_create", {100000.0, 100000.0});
  // Failure is reported as -1, since 0 would be a valid index. The request was for ten thousand
  // million cells.
  EXPECT_EQ(made.value.real, -1);
  EXPECT_EQ(made.error, "Error in function ds_grid_create().");
  double g = Real("ds_grid_create", {2.0, 2.0});
  CallLib("ds_grid_set", {g, 1.0, 1.0, 9.0});
  EXPECT_EQ(CallLib("ds_grid_resize", {g, 1e6, 1e6}).error, "Error in function ds_grid_resize().");
  // A refused resize must leave the old size and contents in place.
  EXPECT_EQ(Real("ds_grid_get", {g, 1.0, 1.0}), 9);
  // A saved grid of no cells but an enormous width reads without memory.
  CallLib("ds_grid_read", {g, "59020000" "FFFFFF7F" "00000000"});
  // FFFFFF7F is 2147483647 with the low byte first. Width times height is 0 cells, so the size is
  // accepted although the width alone is enormous.
  EXPECT_EQ(Real("ds_grid_width", {g}), 2147483647.0);
  EXPECT_EQ(Real("ds_grid_height", {g}), 0);
}

}  // namespace
