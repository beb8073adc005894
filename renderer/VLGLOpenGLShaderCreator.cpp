#include "VLGLOpenGLShaderCreator.h"

#include <GL/gl.h>

#include <cstring>

namespace {

// GLSL ES 1.00 texts; desktop contexts need the version line to take the precision statements.
// Without it (the effect's code then drops the precision words) a desktop context compiles them
// in its own language.
const char kVersion[] = "#version 100\n";

const char kScreenVertex[] =
    "precision highp float;precision lowp int;uniform mat4 u_mvpMatrix;attribute highp vec2 a_vertex;attribute highp "
    "vec2 a_texCoord;varying vec2 v_texCoord;void main(void){   v_texCoord = a_texCoord;   gl_Position = u_mvpMatrix * "
    "vec4(a_vertex, 0.0, 1.0);}";

// The picture is opaque whatever its alpha bytes hold; the sprite fades with its alpha. Blending
// is premultiplied (one, one minus source alpha), so the colour carries the alpha as well.
const char kScreenOpaqueFragment[] =
    "precision highp float;precision lowp int;uniform sampler2D u_map_0;uniform float u_alpha;varying vec2 "
    "v_texCoord;void main(void){   vec4 color = texture2D(u_map_0, v_texCoord);   gl_FragColor = vec4(color.rgb * "
    "u_alpha, u_alpha);}";

const char kScreenAlphaFragment[] =
    "precision highp float;precision lowp int;uniform sampler2D u_map_0;varying vec2 v_texCoord;void main(void){   "
    "gl_FragColor = texture2D(u_map_0, v_texCoord);}";

const char kShadowVertex[] =
    "precision highp float;precision lowp int;uniform mat4 u_mvpMatrix;uniform mat4 u_pMatrix;uniform vec4 "
    "u_color;attribute highp vec4 a_vertex;attribute highp vec4 a_texCoord;varying vec2 v_texCoord;void main(void){   "
    "v_texCoord = a_texCoord.xy + a_texCoord.zw * u_color.zw;   gl_Position = u_mvpMatrix * vec4(a_vertex.xy, 0.0, "
    "1.0) + u_pMatrix * vec4(a_vertex.zw * u_color.xy, 0.0, 0.0);}";

const char kShadowFragment[] =
    "precision highp float;precision lowp int;uniform sampler2D u_map_0;uniform float u_alpha;varying vec2 "
    "v_texCoord;void main(void){   gl_FragColor = texture2D(u_map_0, v_texCoord) * u_alpha;}";

const char kIconVertex[] =
    "precision highp float;precision lowp int;uniform mat4 u_mvpMatrix;attribute highp vec3 a_vertex;attribute highp "
    "vec2 a_texCoord;varying vec2 v_texCoord;void main(void){   v_texCoord = a_texCoord;   gl_Position = u_mvpMatrix * "
    "vec4(a_vertex, 1.0);}";

const char kIconFragment[] =
    "#define RADIUS 0.485\n#define BORDER 0.015\n#define EXTENDER 0.015\nprecision highp float;precision lowp "
    "int;uniform sampler2D u_map_0;uniform float u_alpha;varying vec2 v_texCoord;void main(void){   const vec2 HALF = "
    "vec2(0.5);   const vec4 COLOR = vec4(0.498, 0.498, 0.498, 1.0);   vec2 c = v_texCoord - HALF;   float l = "
    "length(c);   float a = smoothstep(RADIUS + EXTENDER, RADIUS - EXTENDER, l);   float b = smoothstep(RADIUS - 2.0 * "
    "BORDER, RADIUS, l) - smoothstep(RADIUS, RADIUS + BORDER, l);   vec4 color = mix(vec4(texture2D(u_map_0, "
    "v_texCoord).rgb, 1.0), COLOR, clamp(b * 2.0, 0.0, 1.0));   gl_FragColor = color * clamp(a * 2.0, 0.0, 1.0) * "
    "u_alpha;}";

}  // namespace

bool VLGLOpenGLShaderCreator::sources(int32_t type, std::string* vertex, std::string* fragment, bool openGLES) {
    const char* v = nullptr;
    const char* f = nullptr;
    switch (type) {
    case VLGLEffectScreenOpaque:
    case VLGLEffectScreenCopy:
        v = kScreenVertex;
        f = kScreenOpaqueFragment;
        break;
    case VLGLEffectScreenAlpha:
        v = kScreenVertex;
        f = kScreenAlphaFragment;
        break;
    case VLGLEffectShadow:
        v = kShadowVertex;
        f = kShadowFragment;
        break;
    case VLGLEffectCircularIcon:
        v = kIconVertex;
        f = kIconFragment;
        break;
    default:
        return false;
    }
    const std::string version = openGLES ? kVersion : "";
    *vertex = version + v;
    *fragment = version + f;
    return true;
}

bool VLGLOpenGLShaderCreator::currentContextIsOpenGLES() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return !version || std::strncmp(version, "OpenGL ES", 9) == 0;
}

void VLGLOpenGLShaderCreator::createShaders(KGLShaderRepo* repository, KGLContext*) {
    if (!repository)
        return;
    for (int32_t type = VLGLEffectScreenOpaque; type <= VLGLEffectCircularIcon; ++type) {
        std::string vertex;
        std::string fragment;
        if (!sources(type, &vertex, &fragment))
            continue;
        repository->addEffect(KGLEffect::createWithType(type, kNew<KGLEffectTypedSourceCode>(vertex, fragment)));
    }
    // Mesa's software rasteriser copies one-to-one textured rectangles through its fast path only
    // for shaders of the desktop language (GLSL ES ones are shaded pixel by pixel).
    std::string vertex;
    std::string fragment;
    if (sources(VLGLEffectScreenCopy, &vertex, &fragment, currentContextIsOpenGLES()))
        repository->addEffect(
            KGLEffect::createWithType(VLGLEffectScreenCopy, kNew<KGLEffectTypedSourceCode>(vertex, fragment)));
}
