// The game functions of 3D models (declared in d3d_functions.h).
#include <string>
#include <vector>

#include "graphics/d3d_functions.h"
#include "graphics/d3d_model_file.h"
#include "graphics/d3d_models.h"
#include "graphics/handler_args.h"
#include "library/game_writes.h"
#include "platform/files.h"
#include "platform/game_paths.h"

namespace {

using namespace handler_args;

// An id freed by ModelDestroy is handed out again: with 0, 1 and 2 in use, destroying 1 makes the
// next create return 1, so an old id kept by a game then names the new model.
VQ_HANDLER(F_ModelCreate) { result.SetReal(ModelCreate()); }
VQ_HANDLER(F_ModelDestroy) { ModelDestroy(I(args, 0)); }
VQ_HANDLER(F_ModelClear) {
  if (C3DModel* m = Model(I(args, 0))) m->commands.clear();
}

VQ_HANDLER(F_ModelSave) {
  // The result starts as false so that the early returns below report failure. Only the last line
  // can replace it.
  Ret(result, false);
  C3DModel* m = Model(I(args, 0));
  if (m == nullptr) return;
  const std::string& name = args[1].Str();
  std::string text, why;
  // The text is built completely before the permit is asked for, so a model holding a value the
  // format cannot store never reaches the file.
  if (!WriteModelText(m->commands, text, why)) {
    ReportError("Cannot save the model to file " + name + ": " + why + ".", false);
    return;
  }
  auto permit = PermitWrite("In secure mode you cannot save a model to file " + name, {name});
  if (!permit) return;
  Ret(result, permit->WriteWhole(platform::HostPath(name), std::vector<uint8_t>(text.begin(), text.end())));
}

// A file that cannot be read or is not a model leaves the model as it was.
VQ_HANDLER(F_ModelLoad) {
  Ret(result, false);
  C3DModel* m = Model(I(args, 0));
  if (m == nullptr) return;
  const std::string& name = args[1].Str();
  std::vector<uint8_t> bytes;
  std::string why;
  // Parsing fills this separate list, and the model receives it only after the whole text was
  // accepted. Reading straight into the model would lose its commands on a bad file.
  std::vector<RModelCommand> commands;
  if (!platform::ReadWholeFile(platform::HostPath(name), bytes, why)) {
    // Replaces whatever reason the file layer gave, so the message below reads the same for each
    // unreadable file.
    why = "the file cannot be read";
  } else if (ReadModelText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), commands,
                           why)) {
    // The loaded commands replace those recorded before; they are not appended.
    m->commands = std::move(commands);
    Ret(result, true);
    return;
  }
  ReportError("Cannot load model file " + name + ": " + why + ".", false);
}

VQ_HANDLER(F_ModelDraw) {
  if (const C3DModel* m = Model(I(args, 0))) ModelDraw(*m, D(args, 1), D(args, 2), D(args, 3), I(args, 4));
}

// The recording functions: the model id, then the command's values.
template <int32_t Kind, int Count>
void Record(RValue& result, RValue* args) {
  (void)result;
  C3DModel* m = Model(I(args, 0));
  if (m == nullptr) return;
  // The zeros matter: all ten values are passed on, so those beyond Count are recorded as 0. For a
  // plain vertex (Count 3), arguments 1 to 3 land in v[0] to v[2] and v[3] to v[9] stay 0.
  double v[10] = {};
  for (int i = 0; i < Count; ++i) v[i] = D(args, i + 1);
  ModelRecord(*m, Kind, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

// The count leaves out the model id and may not exceed the ten slots of v. The function table
// below counts the id too, so its number is one higher: d3d_model_vertex has 3 here and 4 there.
// Change both together.
#define VQ_RECORD(fn, kind, count) \
  VQ_HANDLER(fn) { Record<kind, count>(result, args); }
VQ_RECORD(F_ModelPrimitiveBegin, kModelPrimitiveBegin, 1)
VQ_RECORD(F_ModelPrimitiveEnd, kModelPrimitiveEnd, 0)
VQ_RECORD(F_ModelVertex, kModelVertex, 3)
VQ_RECORD(F_ModelVertexColor, kModelVertexColor, 5)
VQ_RECORD(F_ModelVertexTexture, kModelVertexTexture, 5)
VQ_RECORD(F_ModelVertexTextureColor, kModelVertexTextureColor, 7)
VQ_RECORD(F_ModelVertexNormal, kModelVertexNormal, 6)
VQ_RECORD(F_ModelVertexNormalColor, kModelVertexNormalColor, 8)
VQ_RECORD(F_ModelVertexNormalTexture, kModelVertexNormalTexture, 8)
VQ_RECORD(F_ModelVertexNormalTextureColor, kModelVertexNormalTextureColor, 10)
VQ_RECORD(F_ModelBlock, kModelBlock, 8)
VQ_RECORD(F_ModelCylinder, kModelCylinder, 10)
VQ_RECORD(F_ModelCone, kModelCone, 10)
VQ_RECORD(F_ModelEllipsoid, kModelEllipsoid, 9)
VQ_RECORD(F_ModelWall, kModelWall, 8)
VQ_RECORD(F_ModelFloor, kModelFloor, 8)
#undef VQ_RECORD

const RFunctionEntry kD3DModelFunctions[] = {
    {"d3d_model_create", F_ModelCreate, 0},
    {"d3d_model_destroy", F_ModelDestroy, 1},
    {"d3d_model_clear", F_ModelClear, 1},
    {"d3d_model_save", F_ModelSave, 2, kWritesFiles},
    {"d3d_model_load", F_ModelLoad, 2},
    {"d3d_model_draw", F_ModelDraw, 5},
    {"d3d_model_primitive_begin", F_ModelPrimitiveBegin, 2},
    {"d3d_model_primitive_end", F_ModelPrimitiveEnd, 1},
    {"d3d_model_vertex", F_ModelVertex, 4},
    {"d3d_model_vertex_color", F_ModelVertexColor, 6},
    {"d3d_model_vertex_texture", F_ModelVertexTexture, 6},
    {"d3d_model_vertex_texture_color", F_ModelVertexTextureColor, 8},
    {"d3d_model_vertex_normal", F_ModelVertexNormal, 7},
    {"d3d_model_vertex_normal_color", F_ModelVertexNormalColor, 9},
    {"d3d_model_vertex_normal_texture", F_ModelVertexNormalTexture, 9},
    {"d3d_model_vertex_normal_texture_color", F_ModelVertexNormalTextureColor, 11},
    {"d3d_model_block", F_ModelBlock, 9},
    {"d3d_model_cylinder", F_ModelCylinder, 11},
    {"d3d_model_cone", F_ModelCone, 11},
    {"d3d_model_ellipsoid", F_ModelEllipsoid, 10},
    {"d3d_model_wall", F_ModelWall, 9},
    {"d3d_model_floor", F_ModelFloor, 9},
};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const RFunctionEntry> D3DModelFunctions() { return kD3DModelFunctions; }
