#pragma once
// GLSL bodies of the built-in shaders. The backend puts "#version 330 core", one
// "#define KEYWORD 1" per enabled keyword and the common block (shadersrc::kCommon) in front.
namespace engine::shadersrc {

// Uniforms every program may use, and the vertex inputs:
//   location 0 aPosition (vec3), 1 aNormal (vec3), 2 aTangent (vec4), 3 aColor (vec4, linear),
//   4..7 aUv0..aUv3 (vec2). Missing streams read normal (0, 1, 0), colour white, UV zero.
extern const char* const kCommon;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kBlitVertex;
extern const char* const kBlitFragment;
extern const char* const kErrorFragment;

}  // namespace engine::shadersrc
