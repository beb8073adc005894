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

#include <cstdlib>
#include <memory>

namespace {

const int kDesktopWidth = 1920, kDesktopHeight = 1080;

// Clears itself to the colour on every expose, with a context of its own.
class SolidGLWindow : public QWindow {
public:
    SolidGLWindow() { setSurfaceType(QWindow::OpenGLSurface); }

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
        gl->glViewport(0, 0, int(width() * ratio), int(height() * ratio));
        gl->glClearColor(0x20 / 255.0f, 0xC0 / 255.0f, 0x40 / 255.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        m_context->swapBuffers(this);
    }

private:
    std::unique_ptr<QOpenGLContext> m_context;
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

    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* session = new SolidGLWindow;
    QWidget* container = QWidget::createWindowContainer(session, &frame);
    layout->addWidget(container);
    QSize size(kDesktopWidth, kDesktopHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        size = size.boundedTo(free.size());
    }
    frame.resize(size);
    frame.show();
    return application.exec();
}
