// The viewer benchmark's start-up floor: the least a program of the viewer's toolkit and window
// kind does to show a picture. A Qt application with one top-level QWidget frame holding a
// QWindow with an OpenGL surface (QWidget::createWindowContainer, as the viewer's frame holds its
// session), the size the viewer opens a 1920 x 1080 desktop at (bounded by the screen's free
// area), and the first frame drawn: the whole window cleared to one solid colour (the colour the
// benchmark's server shows, 0x20C040) and swapped. It then waits until it is ended.
//
// It sets up Qt as the program does before its application object exists: two threads for
// Mesa's software rasteriser unless LP_NUM_THREADS says otherwise, and Qt's EGL integration
// unless QT_XCB_GL_INTEGRATION names one (the program's choice on Mesa). Built a second time
// with VELMORA_FLOOR_WEBENGINE, it also links Qt WebEngine as the program does and, as the
// program does, gives the web engine its flags and a URL scheme before the application object.
#include <QApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#ifdef VELMORA_FLOOR_WEBENGINE
#include <QWebEngineUrlScheme>
#endif

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The desktop's size (--desktop WIDTHxHEIGHT) and the bits a pixel of its picture (--depth 16 keeps
// it and its texture in 5-6-5, as a viewer at 16 bits a pixel does; else four bytes a pixel).
int gDesktopWidth = 1920, gDesktopHeight = 1080;
bool gSixteenBits = false;

// With --picture the floor shows a picture as a viewer does rather than clearing: the desktop's
// pixels held in memory (1920 x 1080 unless told, four bytes a pixel, the colour), uploaded once to a texture
// of that size and drawn from the window's top-left corner one to one with one textured quad and
// one shader program. That adds what any program showing a picture through GL holds beyond an
// empty window: the picture, its texture and the compiled program.
const char* const kVertexShader = "attribute vec2 a_position;varying vec2 v_coordinate;uniform vec2 u_scale;"
                                  "void main(){v_coordinate=vec2(a_position.x,1.0-a_position.y)*u_scale;"
                                  "gl_Position=vec4(a_position*2.0-1.0,0.0,1.0);}";
const char* const kFragmentShader = "uniform sampler2D u_picture;varying vec2 v_coordinate;"
                                    "void main(){gl_FragColor=texture2D(u_picture,v_coordinate);}";

// Clears itself to the colour on every expose, or draws the picture, with a context of its own.
class SolidGLWindow : public QWindow {
public:
    explicit SolidGLWindow(bool picture) : m_picture(picture) { setSurfaceType(QWindow::OpenGLSurface); }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (!isExposed())
            return;
        if (!m_context) {
            m_context = std::make_unique<QOpenGLContext>();
            m_context->setFormat(requestedFormat());
            if (!m_context->create())
                return;
        }
        if (!m_context->makeCurrent(this))
            return;
        QOpenGLFunctions* gl = m_context->functions();
        const qreal ratio = devicePixelRatio();
        const int viewWidth = int(width() * ratio), viewHeight = int(height() * ratio);
        gl->glViewport(0, 0, viewWidth, viewHeight);
        gl->glClearColor(0x20 / 255.0f, 0xC0 / 255.0f, 0x40 / 255.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        if (m_picture)
            drawPicture(gl, viewWidth, viewHeight);
        m_context->swapBuffers(this);
    }

private:
    void drawPicture(QOpenGLFunctions* gl, int viewWidth, int viewHeight) {
        if (m_program == 0) {
            const size_t pixels = size_t(gDesktopWidth) * gDesktopHeight;
            // The colour in 5-6-5: 0x20C040.
            if (gSixteenBits)
                m_pixels16.assign(pixels, uint16_t((0x20 >> 3) << 11 | (0xC0 >> 2) << 5 | (0x40 >> 3)));
            else
                m_pixels.assign(pixels, 0xFF40C020u);
            gl->glGenTextures(1, &m_texture);
            gl->glBindTexture(GL_TEXTURE_2D, m_texture);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            if (gSixteenBits) {
                gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
                gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, gDesktopWidth, gDesktopHeight, 0, GL_RGB,
                                 GL_UNSIGNED_SHORT_5_6_5, m_pixels16.data());
            } else {
                gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, gDesktopWidth, gDesktopHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                 m_pixels.data());
            }
            m_program = gl->glCreateProgram();
            for (const auto& [kind, text] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, kVertexShader},
                                             std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, kFragmentShader}}) {
                const GLuint shader = gl->glCreateShader(kind);
                const char* source = text;
                gl->glShaderSource(shader, 1, &source, nullptr);
                gl->glCompileShader(shader);
                gl->glAttachShader(m_program, shader);
                gl->glDeleteShader(shader);
            }
            gl->glBindAttribLocation(m_program, 0, "a_position");
            gl->glLinkProgram(m_program);
        }
        // The part of the picture the window covers, one picture pixel a window pixel.
        const float scale[2] = {float(viewWidth) / gDesktopWidth, float(viewHeight) / gDesktopHeight};
        const float quad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        gl->glUseProgram(m_program);
        gl->glUniform2fv(gl->glGetUniformLocation(m_program, "u_scale"), 1, scale);
        gl->glUniform1i(gl->glGetUniformLocation(m_program, "u_picture"), 0);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        gl->glEnableVertexAttribArray(0);
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl->glDisableVertexAttribArray(0);
    }

    const bool m_picture;
    std::unique_ptr<QOpenGLContext> m_context;
    std::vector<uint32_t> m_pixels;
    std::vector<uint16_t> m_pixels16;
    GLuint m_texture = 0;
    GLuint m_program = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (!threads || !threads[0])
        setenv("LP_NUM_THREADS", "2", 1);
    const char* integration = std::getenv("QT_XCB_GL_INTEGRATION");
    if (!integration || !integration[0])
        setenv("QT_XCB_GL_INTEGRATION", "xcb_egl", 1);
    setenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1", 1);
#ifdef VELMORA_FLOOR_WEBENGINE
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", geteuid() == 0 ? "--disable-gpu --no-sandbox" : "--disable-gpu", 1);
    QWebEngineUrlScheme scheme("velmorafloor");
    QWebEngineUrlScheme::registerScheme(scheme);
#endif
    QApplication application(argc, argv);

    bool picture = false;
    for (int i = 1; i < argc; ++i) {
        picture = picture || std::strcmp(argv[i], "--picture") == 0;
        if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc)
            gSixteenBits = std::strcmp(argv[++i], "16") == 0;
        else if (std::strcmp(argv[i], "--desktop") == 0 && i + 1 < argc &&
                 std::sscanf(argv[++i], "%dx%d", &gDesktopWidth, &gDesktopHeight) != 2)
            return 2;
    }
    if (gDesktopWidth <= 0 || gDesktopHeight <= 0 || gDesktopWidth > 16384 || gDesktopHeight > 16384)
        return 2;
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* session = new SolidGLWindow(picture);
    QWidget* container = QWidget::createWindowContainer(session, &frame);
    layout->addWidget(container);
    QSize size(gDesktopWidth, gDesktopHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        size = size.boundedTo(free.size());
    }
    frame.resize(size);
    frame.show();
    return application.exec();
}
