// The members of a particle system: five tables of the same kind, each
// with create, destroy, destroy_all, exists and clear, and the setters of
// each kind.
#include "world/particle_functions.h"
#include "world/particle_systems.h"

using namespace particle_args;

namespace {

// A pointer to member that picks one of the system's vectors, so that one set of templates serves
// all five kinds.
template <class M>
using Table = std::vector<M> RParticleSystem::*;

// Finds the member named by arguments 0 (system) and 1 (index), or null if either is missing. The
// pointer is good until that list grows or is cleared.
template <class M, Table<M> table>
M* Member(const RValue* args) {
  RParticleSystem* ps = ParticleSystem(Int(args[0]));
  if (!ps) return nullptr;
  std::vector<M>& list = ps->*table;
  int64_t i = Int(args[1]);
  // The sign is tested before the unsigned cast and the size before the slot is read, so no index
  // reaches outside the list.
  if (i < 0 || uint64_t(i) >= list.size() || !list[size_t(i)].exists) return nullptr;
  return &list[size_t(i)];
}

// Takes the lowest free slot and returns its index, or -1 without a system. With slots 0 to 2 and
// slot 1 destroyed, the scan stops at 1 and the list does not grow; with all three in use it
// appends slot 3.
template <class M, Table<M> table>
void Create(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  RParticleSystem* ps = ParticleSystem(Int(args[0]));
  if (!ps) {
    result = -1.0;
    return;
  }
  std::vector<M>& list = ps->*table;
  size_t i = 0;
  while (i < list.size() && list[i].exists) ++i;
  if (i == list.size()) list.emplace_back();
  list[i] = M{};
  list[i].exists = true;
  result = double(i);
}

// The slot is reset, not erased, because erasing would shift the indexes that scripts hold for
// later members.
template <class M, Table<M> table>
void Destroy(CInstance*, CInstance*, int, RValue&, RValue* args) {
  if (M* m = Member<M, table>(args)) *m = M{};
}

// Unlike Destroy this empties the list, so numbering starts at 0 again and the update can skip the
// pass for this kind.
template <class M, Table<M> table>
void DestroyAll(CInstance*, CInstance*, int, RValue&, RValue* args) {
  if (RParticleSystem* ps = ParticleSystem(Int(args[0]))) (ps->*table).clear();
}

template <class M, Table<M> table>
void Exists(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  result = Member<M, table>(args) ? 1.0 : 0.0;
}

template <class M, Table<M> table>
void Clear(CInstance*, CInstance*, int, RValue&, RValue* args) {
  if (M* m = Member<M, table>(args)) {
    *m = M{};
    // Without this the cleared member would count as destroyed.
    m->exists = true;
  }
}

// Sets xmin, xmax, ymin, ymax from arguments 2 to 5.
template <class M>
void SetRegion(M& m, const RValue* args) {
  // The limits are stored unsorted. Deflectors, destroyers and changers act only when each minimum
  // is below its maximum, while an emitter interpolates: xmin 100 and xmax 50 still fills 50 to
  // 100.
  m.xmin = Num(args[2]), m.xmax = Num(args[3]), m.ymin = Num(args[4]), m.ymax = Num(args[5]);
}

constexpr Table<REmitter> kEmitters = &RParticleSystem::emitters;
constexpr Table<RAttractor> kAttractors = &RParticleSystem::attractors;
constexpr Table<RDestroyer> kDestroyers = &RParticleSystem::destroyers;
constexpr Table<RDeflector> kDeflectors = &RParticleSystem::deflectors;
constexpr Table<RChanger> kChangers = &RParticleSystem::changers;

VQ_HANDLER(F_part_emitter_region) {
  if (REmitter* e = Member<REmitter, kEmitters>(args)) {
    SetRegion(*e, args);
    e->shape = Int32(args[6]);
    e->distribution = Int32(args[7]);
  }
}
VQ_HANDLER(F_part_emitter_burst) {
  RParticleSystem* ps = ParticleSystem(Int(args[0]));
  // A found emitter implies that its system exists, so ps needs no test of its own.
  if (REmitter* e = Member<REmitter, kEmitters>(args)) BurstEmitter(*ps, REmitter(*e), Int(args[2]), Int(args[3]));
}
VQ_HANDLER(F_part_emitter_stream) {
  // The stream runs at the end of each update. A number of 0 stops it, and a negative one is a
  // chance per update.
  if (REmitter* e = Member<REmitter, kEmitters>(args)) e->type = Int32(args[2]), e->number = Int32(args[3]);
}

VQ_HANDLER(F_part_attractor_position) {
  if (RAttractor* a = Member<RAttractor, kAttractors>(args)) a->x = Num(args[2]), a->y = Num(args[3]);
}
VQ_HANDLER(F_part_attractor_force) {
  if (RAttractor* a = Member<RAttractor, kAttractors>(args)) {
    // Beyond dist there is no pull. With force 2, dist 100 and a particle 75 away, kind 1 scales
    // by 0.25 to 0.5, kind 2 by 0.0625 to 0.125, and other kinds keep 2.
    a->force = Num(args[2]), a->dist = Num(args[3]);
    a->kind = Int32(args[4]);
    // An additive force joins the particle's velocity and lasts; otherwise it shifts the position
    // for that update alone.
    a->additive = Flag(args[5]);
  }
}

VQ_HANDLER(F_part_destroyer_region) {
  if (RDestroyer* d = Member<RDestroyer, kDestroyers>(args)) {
    SetRegion(*d, args);
    d->shape = Int32(args[6]);
  }
}

VQ_HANDLER(F_part_deflector_region) {
  if (RDeflector* d = Member<RDeflector, kDeflectors>(args)) SetRegion(*d, args);
}
VQ_HANDLER(F_part_deflector_kind) {
  // Kind 1 mirrors horizontally, so direction 30 becomes 150; other values mirror vertically,
  // giving 330.
  if (RDeflector* d = Member<RDeflector, kDeflectors>(args)) d->kind = Int32(args[2]);
}
VQ_HANDLER(F_part_deflector_friction) {
  if (RDeflector* d = Member<RDeflector, kDeflectors>(args)) d->friction = Num(args[2]);
}

VQ_HANDLER(F_part_changer_region) {
  if (RChanger* c = Member<RChanger, kChangers>(args)) {
    SetRegion(*c, args);
    c->shape = Int32(args[6]);
  }
}
VQ_HANDLER(F_part_changer_types) {
  // The changer does nothing while type2 names no existing type.
  if (RChanger* c = Member<RChanger, kChangers>(args)) c->type1 = Int32(args[2]), c->type2 = Int32(args[3]);
}
VQ_HANDLER(F_part_changer_kind) {
  // Kind 0 replaces the whole particle, age included. Kind 1 takes only the new look and other
  // values only the new speed and direction, both keeping age and life.
  if (RChanger* c = Member<RChanger, kChangers>(args)) c->kind = Int32(args[2]);
}

// The prefix must be a string literal, since it is joined to each suffix at compile time. The last
// row has no comma, so the user of the macro adds it.
#define VQ_MEMBER_TABLE(prefix, M, table)                      \
  {prefix "_create", Create<M, table>, 1},                     \
      {prefix "_destroy", Destroy<M, table>, 2},               \
      {prefix "_destroy_all", DestroyAll<M, table>, 1},        \
      {prefix "_exists", Exists<M, table>, 2}, {prefix "_clear", Clear<M, table>, 2}

const RFunctionEntry kMemberFunctions[] = {
    VQ_MEMBER_TABLE("part_emitter", REmitter, kEmitters),
    {"part_emitter_region", F_part_emitter_region, 8},
    {"part_emitter_burst", F_part_emitter_burst, 4},
    {"part_emitter_stream", F_part_emitter_stream, 4},
    VQ_MEMBER_TABLE("part_attractor", RAttractor, kAttractors),
    {"part_attractor_position", F_part_attractor_position, 4},
    {"part_attractor_force", F_part_attractor_force, 6},
    VQ_MEMBER_TABLE("part_destroyer", RDestroyer, kDestroyers),
    {"part_destroyer_region", F_part_destroyer_region, 7},
    VQ_MEMBER_TABLE("part_deflector", RDeflector, kDeflectors),
    {"part_deflector_region", F_part_deflector_region, 6},
    {"part_deflector_kind", F_part_deflector_kind, 3},
    {"part_deflector_friction", F_part_deflector_friction, 3},
    VQ_MEMBER_TABLE("part_changer", RChanger, kChangers),
    {"part_changer_region", F_part_changer_region, 7},
    {"part_changer_types", F_part_changer_types, 4},
    {"part_changer_kind", F_part_changer_kind, 3},
};

}  // namespace

std::span<const RFunctionEntry> ParticleMemberFunctions() { return kMemberFunctions; }
