/*
 * Makes the 3D drawing calls available to game scripts: small handlers pick their arguments out of
 * `args` by position and pass them to the mode, matrix, light, primitive and shape routines. Most
 * settings are written to the shared DeviceState() record and then handed on by
 * ApplyStateChange(), while transformations go through TransformSet, TransformAdd and the
 * transform stack. Primitives are built over several calls, a begin, then one call per vertex,
 * then an end, whereas a shape is made and drawn in a single call. The handlers are reachable from
 * outside through the table that D3DFunctions() returns, which pairs each script name with its
 * handler and argument count.
 */
#include "graphics/d3d_functions.h"

#include <cmath>

#include "graphics/d3d_mode.h"
#include "graphics/d3d_shapes.h"
#include "graphics/d3d_state.h"
#include "graphics/draw.h"
#include "graphics/handler_args.h"
#include "graphics/matrix.h"
#include "graphics/renderer.h"

using platform::RVertex3D;

namespace {

using namespace handler_args;

// --- modes ---------------------------------------------------------------------------------

VQ_HANDLER(F_D3DStart) { Set3DMode(true); }
VQ_HANDLER(F_D3DEnd) { Set3DMode(false); }
// Stores the flag and nothing more: unlike the handlers below that write to DeviceState(), it
// makes no ApplyStateChange() call.
VQ_HANDLER(F_D3DSetPerspective) { DeviceState().perspective = B(args, 0); }
VQ_HANDLER(F_D3DSetDepth) { SetDrawingDepth(D(args, 0)); }

// Hidden surface removal and culling are device states that mean nothing
// without a device; lighting, shading and fog are kept for the next one.
VQ_HANDLER(F_D3DSetHidden) {
  // The test comes before the store, so a call without a device is dropped altogether: the old
  // value stays and the new one is not remembered for later.
  if (Device() == nullptr) return;
  DeviceState().hiddenSurfaceRemoval = B(args, 0);
  ApplyStateChange();
}
VQ_HANDLER(F_D3DSetCulling) {
  if (Device() == nullptr) return;
  DeviceState().culling = B(args, 0);
  ApplyStateChange();
}
VQ_HANDLER(F_D3DSetLighting) {
  DeviceState().lighting = B(args, 0);
  // Reached with or without a device, so ApplyStateChange() has to cope with Device() being null.
  // The same holds for shading, fog and ambient light.
  ApplyStateChange();
}
VQ_HANDLER(F_D3DSetShading) {
  DeviceState().shading = B(args, 0);
  ApplyStateChange();
}
VQ_HANDLER(F_D3DSetFog) {
  RDeviceState& s = DeviceState();
  s.fog = B(args, 0);
  s.fogColour = I(args, 1);
  s.fogStart = float(D(args, 2));
  s.fogEnd = float(D(args, 3));
  // Called once, after all four fog fields are stored, so that a new colour is never applied
  // together with the old distances.
  ApplyStateChange();
}

// --- projections ---------------------------------------------------------------------------

platform::RMatrix LookAt(const RValue* a) {
  // Nine numbers in three triples: the camera's position, the point it looks at and the up
  // direction, in a left-handed system. For example 0,0,-10, 0,0,0, 0,1,0 stands ten units back
  // and looks along positive z.
  return MatrixLookAtLH({D(a, 0), D(a, 1), D(a, 2)}, {D(a, 3), D(a, 4), D(a, 5)}, {D(a, 6), D(a, 7), D(a, 8)});
}
// Replaces the view matrix only; the projection matrix stays as the last call left it. The Ext
// form below sets both.
VQ_HANDLER(F_D3DSetProjection) { SetViewMatrix(LookAt(args)); }
VQ_HANDLER(F_D3DSetProjectionExt) {
  SetViewMatrix(LookAt(args));
  // Arguments 0 to 8 were used up by LookAt, so the lens starts at 9: field of view, aspect ratio,
  // near and far plane. The angle comes in degrees and the matrix wants radians, so 90 becomes
  // about 1.571.
  SetProjectionMatrix(MatrixPerspectiveFovLH(D(args, 9) * M_PI / 180.0, D(args, 10), D(args, 11), D(args, 12)));
}
VQ_HANDLER(F_D3DSetProjectionOrtho) { SetProjectionAs(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), false); }
VQ_HANDLER(F_D3DSetProjectionPerspective) {
  SetProjectionAs(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), true);
}

// --- world transformation ------------------------------------------------------------------

VQ_HANDLER(F_TransformSetIdentity) { TransformSet(MatrixIdentity()); }
// From here on each set and add pair builds its matrix in the same way and differs only in the
// function that receives it, so a change to the arguments of one belongs in the other too.
VQ_HANDLER(F_TransformSetTranslation) { TransformSet(MatrixTranslation(D(args, 0), D(args, 1), D(args, 2))); }
VQ_HANDLER(F_TransformAddTranslation) { TransformAdd(MatrixTranslation(D(args, 0), D(args, 1), D(args, 2))); }
VQ_HANDLER(F_TransformSetScaling) { TransformSet(MatrixScaling(D(args, 0), D(args, 1), D(args, 2))); }
VQ_HANDLER(F_TransformAddScaling) { TransformAdd(MatrixScaling(D(args, 0), D(args, 1), D(args, 2))); }
// The angle is passed on as the script gave it; any conversion is left to GameRotationX, unlike
// the field of view above, which is converted here.
VQ_HANDLER(F_TransformSetRotationX) { TransformSet(GameRotationX(D(args, 0))); }
VQ_HANDLER(F_TransformAddRotationX) { TransformAdd(GameRotationX(D(args, 0))); }
VQ_HANDLER(F_TransformSetRotationY) { TransformSet(GameRotationY(D(args, 0))); }
VQ_HANDLER(F_TransformAddRotationY) { TransformAdd(GameRotationY(D(args, 0))); }
VQ_HANDLER(F_TransformSetRotationZ) { TransformSet(GameRotationZ(D(args, 0))); }
VQ_HANDLER(F_TransformAddRotationZ) { TransformAdd(GameRotationZ(D(args, 0))); }
VQ_HANDLER(F_TransformSetRotationAxis) {
  TransformSet(GameRotationAxis(D(args, 0), D(args, 1), D(args, 2), D(args, 3)));
}
VQ_HANDLER(F_TransformAddRotationAxis) {
  TransformAdd(GameRotationAxis(D(args, 0), D(args, 1), D(args, 2), D(args, 3)));
}

VQ_HANDLER(F_StackClear) { TransformStackClear(); }
VQ_HANDLER(F_StackEmpty) { Ret(result, TransformStackEmpty()); }
VQ_HANDLER(F_StackPush) { Ret(result, TransformStackPush()); }
VQ_HANDLER(F_StackPop) { Ret(result, TransformStackPop()); }
VQ_HANDLER(F_StackTop) { Ret(result, TransformStackTop()); }
VQ_HANDLER(F_StackDiscard) { Ret(result, TransformStackDiscard()); }

// --- lights --------------------------------------------------------------------------------

VQ_HANDLER(F_LightDefineDirection) {
  D3DLightDefineDirection(I(args, 0), D(args, 1), D(args, 2), D(args, 3), I(args, 4));
}
VQ_HANDLER(F_LightDefinePoint) {
  D3DLightDefinePoint(I(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), I(args, 5));
}
VQ_HANDLER(F_LightEnable) { EnableLight(I(args, 0), B(args, 1)); }
VQ_HANDLER(F_LightDefineAmbient) {
  // Ambient light is a single colour in the device state, so it needs the apply step; the numbered
  // lights go through functions of their own.
  DeviceState().ambientColour = I(args, 0);
  ApplyStateChange();
}

// --- primitives ----------------------------------------------------------------------------

VQ_HANDLER(F_PrimitiveBegin) { D3DPrimitiveBegin(I(args, 0), -1); }
// Shares D3DPrimitiveBegin with the plain form, which passes -1 in place of a texture id.
VQ_HANDLER(F_PrimitiveBeginTexture) { D3DPrimitiveBegin(I(args, 0), I(args, 1)); }
VQ_HANDLER(F_PrimitiveEnd) { D3DPrimitiveEnd(); }

// A vertex from the argument list: position first, then as `layout` says
// (n: normal, t: texture coordinates, c: colour and alpha, else the draw
// colour and alpha).
void AddVertex(const RValue* a, const char* layout) {
  RVertex3D v;
  v.x = float(D(a, 0));
  v.y = float(D(a, 1));
  v.z = float(D(a, 2));
  // Index of the next unread argument; each layout letter moves it past what it consumed, so the
  // letters must stand in argument order. With "ntc" the normal takes 3 to 5, the texture
  // coordinates 6 and 7, the colour 8 and the alpha 9, ten arguments in all.
  int k = 3;
  // Set before the loop so that a 'c' in the layout can overwrite it.
  v.color = WithDrawAlpha(DrawColourGame());
  for (const char* p = layout; *p; ++p) {
    if (*p == 'n') {
      v.nx = float(D(a, k));
      v.ny = float(D(a, k + 1));
      v.nz = float(D(a, k + 2));
      k += 3;
    } else if (*p == 't') {
      v.u = float(D(a, k));
      v.v = float(D(a, k + 1));
      k += 2;
    } else if (*p == 'c') {
      // The vertex's own alpha is used here in place of the draw alpha, not multiplied with it in
      // this function.
      v.color = DeviceColour(I(a, k), D(a, k + 1));
      k += 2;
    }
  }
  D3DVertex(v);
}
// An empty layout skips the loop, leaving a position in the current draw colour. A new layout
// needs a matching count in the table: 3, plus 3 for n and 2 each for t and c.
VQ_HANDLER(F_Vertex) { AddVertex(args, ""); }
VQ_HANDLER(F_VertexColor) { AddVertex(args, "c"); }
VQ_HANDLER(F_VertexTexture) { AddVertex(args, "t"); }
VQ_HANDLER(F_VertexTextureColor) { AddVertex(args, "tc"); }
VQ_HANDLER(F_VertexNormal) { AddVertex(args, "n"); }
VQ_HANDLER(F_VertexNormalColor) { AddVertex(args, "nc"); }
VQ_HANDLER(F_VertexNormalTexture) { AddVertex(args, "nt"); }
VQ_HANDLER(F_VertexNormalTextureColor) { AddVertex(args, "ntc"); }

// --- shapes --------------------------------------------------------------------------------

VQ_HANDLER(F_DrawBlock) {
  // Argument 6 is the texture and goes to DrawShape, not to the shape builder, which is why the
  // list jumps from 5 to 7. The other shapes follow the same order.
  DrawShape(BlockShape(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), D(args, 7), D(args, 8)),
            I(args, 6));
}
VQ_HANDLER(F_DrawCylinder) {
  DrawShape(CylinderShape(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), D(args, 7),
                          D(args, 8), B(args, 9), I(args, 10)),
            I(args, 6));
}
VQ_HANDLER(F_DrawCone) {
  DrawShape(ConeShape(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), D(args, 7), D(args, 8),
                      B(args, 9), I(args, 10)),
            I(args, 6));
}
VQ_HANDLER(F_DrawEllipsoid) {
  // There is no flag argument as for the cylinder and cone, so the whole number that they read at
  // 10 sits at 9 here.
  DrawShape(EllipsoidShape(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), D(args, 7),
                           D(args, 8), I(args, 9)),
            I(args, 6));
}
VQ_HANDLER(F_DrawWall) {
  DrawShape(WallShape(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), D(args, 7), D(args, 8)),
            I(args, 6));
}
VQ_HANDLER(F_DrawFloor) {
  DrawShape(FloorShape(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), D(args, 7), D(args, 8)),
            I(args, 6));
}

// Script name, handler, argument count. The count is one more than the highest index the handler
// reads, so a handler that starts using another argument needs its count raised as well.
const RFunctionEntry kD3DFunctions[] = {
    {"d3d_start", F_D3DStart, 0},
    {"d3d_end", F_D3DEnd, 0},
    {"d3d_set_perspective", F_D3DSetPerspective, 1},
    {"d3d_set_hidden", F_D3DSetHidden, 1},
    {"d3d_set_depth", F_D3DSetDepth, 1},
    {"d3d_set_lighting", F_D3DSetLighting, 1},
    {"d3d_set_shading", F_D3DSetShading, 1},
    {"d3d_set_fog", F_D3DSetFog, 4},
    {"d3d_set_culling", F_D3DSetCulling, 1},
    {"d3d_set_projection", F_D3DSetProjection, 9},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13},
    {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5},
    {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5},
    {"d3d_transform_set_identity", F_TransformSetIdentity, 0},
    {"d3d_transform_set_translation", F_TransformSetTranslation, 3},
    {"d3d_transform_add_translation", F_TransformAddTranslation, 3},
    {"d3d_transform_set_scaling", F_TransformSetScaling, 3},
    {"d3d_transform_add_scaling", F_TransformAddScaling, 3},
    {"d3d_transform_set_rotation_x", F_TransformSetRotationX, 1},
    {"d3d_transform_add_rotation_x", F_TransformAddRotationX, 1},
    {"d3d_transform_set_rotation_y", F_TransformSetRotationY, 1},
    {"d3d_transform_add_rotation_y", F_TransformAddRotationY, 1},
    {"d3d_transform_set_rotation_z", F_TransformSetRotationZ, 1},
    {"d3d_transform_add_rotation_z", F_TransformAddRotationZ, 1},
    {"d3d_transform_set_rotation_axis", F_TransformSetRotationAxis, 4},
    {"d3d_transform_add_rotation_axis", F_TransformAddRotationAxis, 4},
    {"d3d_transform_stack_clear", F_StackClear, 0},
    {"d3d_transform_stack_empty", F_StackEmpty, 0},
    {"d3d_transform_stack_push", F_StackPush, 0},
    {"d3d_transform_stack_pop", F_StackPop, 0},
    {"d3d_transform_stack_top", F_StackTop, 0},
    {"d3d_transform_stack_discard", F_StackDiscard, 0},
    {"d3d_light_define_direction", F_LightDefineDirection, 5},
    {"d3d_light_define_point", F_LightDefinePoint, 6},
    {"d3d_light_enable", F_LightEnable, 2},
    {"d3d_light_define_ambient", F_LightDefineAmbient, 1},
    {"d3d_primitive_begin", F_PrimitiveBegin, 1},
    {"d3d_primitive_begin_texture", F_PrimitiveBeginTexture, 2},
    {"d3d_vertex", F_Vertex, 3},
    {"d3d_vertex_color", F_VertexColor, 5},
    {"d3d_vertex_texture", F_VertexTexture, 5},
    {"d3d_vertex_texture_color", F_VertexTextureColor, 7},
    {"d3d_vertex_normal", F_VertexNormal, 6},
    {"d3d_vertex_normal_color", F_VertexNormalColor, 8},
    {"d3d_vertex_normal_texture", F_VertexNormalTexture, 8},
    {"d3d_vertex_normal_texture_color", F_VertexNormalTextureColor, 10},
    {"d3d_primitive_end", F_PrimitiveEnd, 0},
    {"d3d_draw_block", F_DrawBlock, 9},
    {"d3d_draw_cylinder", F_DrawCylinder, 11},
    {"d3d_draw_cone", F_DrawCone, 11},
    {"d3d_draw_ellipsoid", F_DrawEllipsoid, 10},
    {"d3d_draw_wall", F_DrawWall, 9},
    {"d3d_draw_floor", F_DrawFloor, 9},
};

}  // namespace

// The span refers to the table itself without copying it; the array has static storage, so the
// view stays valid as long as the program runs.
std::span<const RFunctionEntry> D3DFunctions() { return kD3DFunctions; }
