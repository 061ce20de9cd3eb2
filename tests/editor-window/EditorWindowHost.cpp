// The plug-in's editor in a real X11 window.
//
// This program is a VST 2 host: it loads the built plug-in library, makes an
// X11 window of its own at the screen's top-left corner (there is no window
// manager, so the window lands exactly there), opens the editor inside it and
// keeps the editor alive with effEditIdle, which is what drives JUCE's message
// loop on Linux while an editor is open. xdotool then acts as the user with
// absolute screen coordinates, which equal the editor's own coordinates. The
// program checks what the host hears through audioMasterAutomate and what the
// screen shows (root-window screenshots taken with ImageMagick's import).
//
// Usage: ombrelane_editor_window [plugin.so] [screenshot folder]
// Needs DISPLAY, xdotool, /usr/bin/import and /usr/bin/convert.

#include "VstHost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using ombrelane::testing::VstHost;
using Clock = std::chrono::steady_clock;

namespace
{
//==============================================================================
// Where the editor's controls are, in editor (= screen) coordinates.
struct Box
{
    int x, y, w, h;
    int centreX() const { return x + w / 2; }
    int centreY() const { return y + h / 2; }
};

constexpr int editorWidth = 720;
constexpr int editorHeight = 582;

constexpr Box ratioDial     { 101, 312, 142, 142 };
constexpr Box thresholdDial { 288, 312, 142, 142 };
constexpr Box attackDial    { 269, 118, 79, 189 };
constexpr Box releaseDial   { 363, 118, 79, 189 };
constexpr Box onOffSwitch   { 340, 58, 43, 43 };
constexpr Box thresholdText { 336, 454, 40, 24 };
constexpr Box attackText    { 264, 307, 40, 24 };

constexpr int ratioIndex = 0;
constexpr int thresholdIndex = 1;
constexpr int attackIndex = 3;
constexpr int onOffIndex = 5;

constexpr float attackDefault = 0.18f;

// Where the pointer waits between gestures: on screen, away from the editor.
constexpr int parkX = 1000;
constexpr int parkY = 750;

// The host window's own background; the editor must cover all of it.
constexpr unsigned long hostBackground = 0xff00ff;

//==============================================================================
int passed = 0;
int failed = 0;

void check (bool ok, const std::string& what)
{
    std::printf ("%s  %s\n", ok ? "PASS" : "FAIL", what.c_str());
    std::fflush (stdout);
    (ok ? passed : failed)++;
}

std::string describe (const std::vector<VstHost::AutomateCall>& calls)
{
    std::ostringstream out;
    out << calls.size() << " call(s):";

    for (const auto& c : calls)
        out << " (" << c.index << ", " << c.value << ")";

    return out.str();
}

//==============================================================================
class EditorWindowTest
{
public:
    EditorWindowTest (std::string pluginPath, std::string shotFolder)
        : pluginPath_ (std::move (pluginPath)), shotFolder_ (std::move (shotFolder)) {}

    ~EditorWindowTest()
    {
        if (editorOpen_)
            host_->dispatch (vst::effEditClose);

        host_.reset();

        if (display_ != nullptr)
        {
            if (window_ != 0)
                XDestroyWindow (display_, window_);

            XCloseDisplay (display_);
        }
    }

    bool run()
    {
        if (! openDisplay() || ! loadPlugin() || ! openEditor())
            return false;

        checkFirstPicture();
        clickSwitch();
        dragThreshold();
        resetAttack();
        closeEditor();
        return true;
    }

private:
    //==============================================================================
    struct Shot
    {
        std::string name;
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;

        unsigned long pixel (int x, int y) const
        {
            const auto* p = rgb.data() + 3 * (static_cast<std::size_t> (y) * static_cast<std::size_t> (width) + static_cast<std::size_t> (x));
            return (static_cast<unsigned long> (p[0]) << 16) | (static_cast<unsigned long> (p[1]) << 8) | p[2];
        }

        bool valid() const { return width > 0 && rgb.size() == 3u * static_cast<std::size_t> (width) * static_cast<std::size_t> (height); }
    };

    static int differingPixels (const Shot& a, const Shot& b, Box box)
    {
        int count = 0;

        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x)
                count += a.pixel (x, y) != b.pixel (x, y) ? 1 : 0;

        return count;
    }

    static int pixelsOfColour (const Shot& shot, Box box, unsigned long colour)
    {
        int count = 0;

        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x)
                count += shot.pixel (x, y) == colour ? 1 : 0;

        return count;
    }

    static std::size_t distinctColours (const Shot& shot, Box box)
    {
        std::set<unsigned long> colours;

        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x)
                colours.insert (shot.pixel (x, y));

        return colours.size();
    }

    //==============================================================================
    bool openDisplay()
    {
        display_ = XOpenDisplay (nullptr);
        check (display_ != nullptr, "the X display opens (DISPLAY=" + std::string (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "") + ")");

        if (display_ == nullptr)
            return false;

        // JUCE looks these atoms up without creating them; with no window
        // manager they would not exist and JUCE's window setup would fail.
        for (const char* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display_, name, False);

        XSync (display_, False);

        screenWidth_ = DisplayWidth (display_, DefaultScreen (display_));
        screenHeight_ = DisplayHeight (display_, DefaultScreen (display_));
        check (screenWidth_ > parkX && screenHeight_ > parkY,
               "the screen (" + std::to_string (screenWidth_) + " x " + std::to_string (screenHeight_)
                   + ") holds the editor and a parking place for the pointer");
        return screenWidth_ > parkX && screenHeight_ > parkY;
    }

    bool loadPlugin()
    {
        std::string error;
        host_ = VstHost::load (pluginPath_, error);
        check (host_ != nullptr, "the plug-in loads: " + pluginPath_ + (error.empty() ? "" : " (" + error + ")"));

        if (host_ == nullptr)
            return false;

        const bool hasEditor = (host_->effect().flags & vst::effFlagsHasEditor) != 0;
        check (hasEditor, "the plug-in announces an editor (effFlagsHasEditor)");
        return hasEditor;
    }

    bool openEditor()
    {
        vst::ERect* rect = nullptr;
        host_->dispatch (vst::effEditGetRect, 0, 0, &rect);
        const bool rectOk = rect != nullptr && rect->left == 0 && rect->top == 0
                         && rect->right == editorWidth && rect->bottom == editorHeight;
        check (rectOk, "effEditGetRect gives 0, 0, 720 x 582"
                       + (rect != nullptr ? " (got " + std::to_string (rect->right - rect->left) + " x "
                                                + std::to_string (rect->bottom - rect->top) + ")"
                                          : std::string (" (got none)")));

        if (! rectOk)
            return false;

        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        attributes.background_pixel = hostBackground;
        attributes.event_mask = StructureNotifyMask;
        window_ = XCreateWindow (display_, DefaultRootWindow (display_), 0, 0, editorWidth, editorHeight, 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XStoreName (display_, window_, "Ombrelane editor-window host");
        XMapRaised (display_, window_);

        bool mapped = false;

        for (auto deadline = Clock::now() + std::chrono::seconds (10); ! mapped && Clock::now() < deadline;)
        {
            XEvent event;

            if (XCheckTypedWindowEvent (display_, window_, MapNotify, &event))
                mapped = true;
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        int rootX = -1, rootY = -1;
        ::Window child = 0;
        XTranslateCoordinates (display_, window_, DefaultRootWindow (display_), 0, 0, &rootX, &rootY, &child);
        check (mapped && rootX == 0 && rootY == 0, "the host window is mapped at the screen's top-left corner");

        if (! mapped)
            return false;

        const auto opened = host_->dispatch (vst::effEditOpen, 0, 0, reinterpret_cast<void*> (window_));
        editorOpen_ = opened != 0;
        check (editorOpen_, "effEditOpen with the host window's id answers 1");

        if (! editorOpen_)
            return false;

        service (std::chrono::milliseconds (300));

        // The editor's own X window now sits inside ours, covering it.
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        XQueryTree (display_, window_, &root, &parent, &children, &numChildren);
        bool childCovers = false;

        for (unsigned int i = 0; i < numChildren; ++i)
        {
            XWindowAttributes a {};
            XGetWindowAttributes (display_, children[i], &a);
            childCovers = childCovers || (a.x == 0 && a.y == 0 && a.width == editorWidth && a.height == editorHeight
                                          && a.map_state == IsViewable);
        }

        if (children != nullptr)
            XFree (children);

        check (childCovers, "the editor's window is a visible 720 x 582 child at 0, 0 of the host window ("
                                + std::to_string (numChildren) + " child window(s))");
        return true;
    }

    void closeEditor()
    {
        host_->clearRecords();
        host_->dispatch (vst::effEditClose);
        editorOpen_ = false;

        // JUCE's window goes when the editor is deleted; the host window stays.
        unsigned int numChildren = 1;

        for (auto deadline = Clock::now() + std::chrono::seconds (10); numChildren != 0 && Clock::now() < deadline;)
        {
            XSync (display_, False);
            ::Window root = 0, parent = 0, *children = nullptr;
            XQueryTree (display_, window_, &root, &parent, &children, &numChildren);

            if (children != nullptr)
                XFree (children);

            if (numChildren != 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        check (numChildren == 0, "effEditClose removes the editor's window from the host window");
        check (host_->automateCalls().empty(), "closing the editor reports no parameter change");
    }

    //==============================================================================
    /** Keeps the editor alive: effEditIdle runs JUCE's pending messages (X input,
        timers, repaints, change messages) on this thread. */
    void idleOnce()
    {
        if (editorOpen_)
            host_->dispatch (vst::effEditIdle);

        while (XPending (display_) > 0)
        {
            XEvent event;
            XNextEvent (display_, &event);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (4));
    }

    void service (Clock::duration duration)
    {
        for (const auto end = Clock::now() + duration; Clock::now() < end;)
            idleOnce();
    }

    /** Runs a program to its end while the editor keeps being serviced. */
    bool runProgram (const std::vector<std::string>& args)
    {
        std::fflush (stdout);
        const pid_t pid = fork();

        if (pid == 0)
        {
            std::vector<char*> argv;

            for (const auto& a : args)
                argv.push_back (const_cast<char*> (a.c_str()));

            argv.push_back (nullptr);
            execvp (argv[0], argv.data());
            _exit (127);
        }

        if (pid < 0)
            return false;

        int status = 0;
        const auto deadline = Clock::now() + std::chrono::seconds (60);

        for (;;)
        {
            const pid_t done = waitpid (pid, &status, WNOHANG);

            if (done == pid)
                break;

            if (done < 0)
                return false;

            if (Clock::now() > deadline)
            {
                kill (pid, SIGKILL);
                waitpid (pid, &status, 0);
                std::printf ("      %s took longer than 60 s and was stopped\n", args.front().c_str());
                return false;
            }

            idleOnce();
        }

        const bool ok = WIFEXITED (status) && WEXITSTATUS (status) == 0;

        if (! ok)
            std::printf ("      %s failed (status %d)\n", args.front().c_str(), status);

        return ok;
    }

    bool xdotool (const std::string& script)
    {
        std::vector<std::string> args { "xdotool" };
        std::istringstream words (script);
        args.insert (args.end(), std::istream_iterator<std::string> (words), std::istream_iterator<std::string>());
        return runProgram (args);
    }

    bool parkPointer() { return xdotool ("mousemove " + std::to_string (parkX) + " " + std::to_string (parkY)); }

    Shot screenshot (const std::string& name)
    {
        Shot shot;
        shot.name = name;
        const auto png = shotFolder_ + "/" + name + ".png";
        const auto raw = shotFolder_ + "/" + name + ".rgb";

        if (! runProgram ({ "/usr/bin/import", "-window", "root", png })
            || ! runProgram ({ "/usr/bin/convert", png, "-depth", "8", "rgb:" + raw }))
            return shot;

        std::ifstream in (raw, std::ios::binary);
        shot.rgb.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
        std::remove (raw.c_str());
        shot.width = screenWidth_;
        shot.height = screenHeight_;

        if (! shot.valid())
            shot.width = shot.height = 0;

        return shot;
    }

    /** Takes screenshots until `wanted` holds for one (the editor repaints
        asynchronously), for at most 15 seconds; returns the last one. */
    Shot screenshotWhen (const std::string& name, const std::function<bool (const Shot&)>& wanted)
    {
        Shot shot;

        for (const auto deadline = Clock::now() + std::chrono::seconds (15);;)
        {
            shot = screenshot (name);

            if ((shot.valid() && wanted (shot)) || Clock::now() > deadline)
                break;

            service (std::chrono::milliseconds (150));
        }

        std::printf ("      screenshot %s/%s.png\n", shotFolder_.c_str(), name.c_str());
        return shot;
    }

    /** Services the editor until `arrived` holds for the recorded calls and
        then until no new call has come for half a second (at most 15 s). */
    std::vector<VstHost::AutomateCall> awaitAutomation (const std::function<bool (const std::vector<VstHost::AutomateCall>&)>& arrived)
    {
        const auto deadline = Clock::now() + std::chrono::seconds (15);

        while (! arrived (host_->automateCalls()) && Clock::now() < deadline)
            idleOnce();

        auto count = host_->automateCalls().size();
        auto lastChange = Clock::now();

        while (Clock::now() - lastChange < std::chrono::milliseconds (500) && Clock::now() < deadline)
        {
            idleOnce();
            const auto now = host_->automateCalls().size();

            if (now != count)
            {
                count = now;
                lastChange = Clock::now();
            }
        }

        return host_->automateCalls();
    }

    static bool allAre (const std::vector<VstHost::AutomateCall>& calls, int index, float value)
    {
        if (calls.empty())
            return false;

        for (const auto& c : calls)
            if (c.index != index || c.value != value)
                return false;

        return true;
    }

    //==============================================================================
    void checkFirstPicture()
    {
        parkPointer();
        const Box editor { 0, 0, editorWidth, editorHeight };
        first_ = screenshotWhen ("01-opened", [&] (const Shot& s) { return pixelsOfColour (s, editor, hostBackground) == 0; });

        check (first_.valid(), "a screenshot of the screen is taken");

        if (! first_.valid())
            return;

        const int uncovered = pixelsOfColour (first_, editor, hostBackground);
        check (uncovered == 0, "the editor covers the whole host window (" + std::to_string (uncovered)
                                   + " pixels of the host's background show)");

        const auto colours = distinctColours (first_, thresholdDial);
        check (colours >= 16, "the Threshold dial is drawn (" + std::to_string (colours) + " distinct colours)");
        last_ = first_;
    }

    void clickSwitch()
    {
        if (! last_.valid())
            return;

        const auto clickAt = "mousemove " + std::to_string (onOffSwitch.centreX()) + " " + std::to_string (onOffSwitch.centreY())
                           + " sleep 0.2 click 1 sleep 0.2 mousemove " + std::to_string (parkX) + " " + std::to_string (parkY);

        // factory value 1: the first click switches off
        host_->clearRecords();
        xdotool (clickAt);
        auto calls = awaitAutomation ([] (const auto& c) { return ! c.empty(); });
        check (allAre (calls, onOffIndex, 0.0f), "clicking the switch off reports MainOnOff 0.0 (" + describe (calls) + ")");
        check (host_->getParameter (onOffIndex) == 0.0f, "the processor holds MainOnOff 0.0");

        const auto off = screenshotWhen ("02-switch-off", [&] (const Shot& s) { return differingPixels (s, last_, onOffSwitch) > 0; });
        check (off.valid() && differingPixels (off, last_, onOffSwitch) > 0,
               "the switch shows another picture when off (" + std::to_string (off.valid() ? differingPixels (off, last_, onOffSwitch) : -1) + " pixels differ)");

        // and on again
        host_->clearRecords();
        xdotool (clickAt);
        calls = awaitAutomation ([] (const auto& c) { return ! c.empty(); });
        check (allAre (calls, onOffIndex, 1.0f), "clicking the switch on reports MainOnOff 1.0 (" + describe (calls) + ")");
        check (host_->getParameter (onOffIndex) == 1.0f, "the processor holds MainOnOff 1.0");

        const auto on = screenshotWhen ("03-switch-on", [&] (const Shot& s) { return differingPixels (s, first_, onOffSwitch) == 0; });
        check (on.valid() && differingPixels (on, first_, onOffSwitch) == 0,
               "the switch shows the same picture as at opening when on again ("
                   + std::to_string (on.valid() ? differingPixels (on, first_, onOffSwitch) : -1) + " pixels differ)");

        if (on.valid())
            last_ = on;
    }

    void dragThreshold()
    {
        if (! last_.valid())
            return;

        // Factory value 1.0: dragging down by 60 pixels in steps of 10 lowers it.
        const int x = thresholdDial.centreX();
        const int y = thresholdDial.centreY();
        std::string script = "mousemove " + std::to_string (x) + " " + std::to_string (y) + " sleep 0.2 mousedown 1 sleep 0.1";

        for (int dy = 10; dy <= 60; dy += 10)
            script += " mousemove " + std::to_string (x) + " " + std::to_string (y + dy) + " sleep 0.08";

        script += " sleep 0.1 mouseup 1 sleep 0.1 mousemove " + std::to_string (parkX) + " " + std::to_string (parkY);

        host_->clearRecords();
        xdotool (script);
        const auto calls = awaitAutomation ([] (const auto& c) { return ! c.empty(); });

        bool onlyThreshold = ! calls.empty(), below = true, onGrid = true, downwards = true;

        for (std::size_t i = 0; i < calls.size(); ++i)
        {
            const float v = calls[i].value;
            onlyThreshold = onlyThreshold && calls[i].index == thresholdIndex;
            below = below && v < 1.0f && v >= 0.0f;
            onGrid = onGrid && v == static_cast<float> (static_cast<double> (std::lround (static_cast<double> (v) * 1000.0)) / 1000.0);
            downwards = downwards && (i == 0 || v <= calls[i - 1].value);
        }

        check (onlyThreshold, "dragging the Threshold dial down reports Threshold only (" + describe (calls) + ")");
        check (! calls.empty() && below && onGrid,
               "every reported Threshold value is below 1.0 and on the 0.001 grid");
        check (! calls.empty() && downwards, "the reported Threshold values never rise during a downward drag");

        const float now = host_->getParameter (thresholdIndex);
        check (! calls.empty() && calls.back().value == now && now < 1.0f,
               "the last report equals the processor's Threshold (" + std::to_string (now) + ")");

        const auto dragged = screenshotWhen ("04-threshold-dragged", [&] (const Shot& s) {
            return differingPixels (s, last_, thresholdDial) > 0 && differingPixels (s, last_, thresholdText) > 0;
        });
        check (dragged.valid() && differingPixels (dragged, last_, thresholdDial) > 0,
               "the Threshold dial shows another frame after the drag ("
                   + std::to_string (dragged.valid() ? differingPixels (dragged, last_, thresholdDial) : -1) + " pixels differ)");

        if (! dragged.valid())
            return;

        check (differingPixels (dragged, last_, thresholdText) > 0, "the Threshold value text changes with the drag");
        check (differingPixels (dragged, first_, ratioDial) == 0 && differingPixels (dragged, first_, releaseDial) == 0
                   && differingPixels (dragged, first_, attackDial) == 0,
               "the Ratio, Attack and Release dials still show their opening pictures");
        check (host_->getParameter (ratioIndex) == 0.2f, "Ratio keeps its factory value 0.2");
        last_ = dragged;
    }

    void resetAttack()
    {
        if (! last_.valid())
            return;

        // Host automation first, so the reset to the default is a visible change.
        host_->clearRecords();
        host_->setParameter (attackIndex, 0.5f);
        service (std::chrono::milliseconds (300));

        const auto automated = screenshotWhen ("05-attack-automated", [&] (const Shot& s) {
            return differingPixels (s, last_, attackDial) > 0 && differingPixels (s, last_, attackText) > 0;
        });
        check (automated.valid() && differingPixels (automated, last_, attackDial) > 0,
               "the Attack dial follows the host's value 0.5");
        check (host_->automateCalls().empty(),
               "the host's own change is not reported back (" + describe (host_->automateCalls()) + ")");

        if (! automated.valid())
            return;

        host_->clearRecords();
        xdotool ("mousemove " + std::to_string (attackDial.centreX()) + " " + std::to_string (attackDial.centreY())
                 + " sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.2 mousemove " + std::to_string (parkX) + " " + std::to_string (parkY));
        const auto calls = awaitAutomation ([] (const auto& c) { return ! c.empty(); });

        check (allAre (calls, attackIndex, attackDefault),
               "double-clicking the Attack dial reports Attack 0.18 (" + describe (calls) + ")");
        check (host_->getParameter (attackIndex) == attackDefault, "the processor holds Attack 0.18");

        const auto reset = screenshotWhen ("06-attack-reset", [&] (const Shot& s) {
            return differingPixels (s, first_, attackDial) == 0 && differingPixels (s, first_, attackText) == 0;
        });
        check (reset.valid() && differingPixels (reset, automated, attackDial) > 0
                   && differingPixels (reset, first_, attackDial) == 0,
               "the Attack dial leaves the 0.5 picture and shows its opening (factory) picture again");
        check (reset.valid() && differingPixels (automated, first_, attackText) > 0
                   && differingPixels (reset, first_, attackText) == 0,
               "the Attack value text changes with the host's 0.5 and is back to its opening text after the reset");
    }

    //==============================================================================
    std::string pluginPath_, shotFolder_;
    Display* display_ = nullptr;
    ::Window window_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::unique_ptr<VstHost> host_;
    bool editorOpen_ = false;
    Shot first_, last_;
};

} // namespace

int main (int argc, char** argv)
{
    // JUCE talks to the X server from its own threads too.
    XInitThreads();

    const std::string pluginPath = argc > 1 ? argv[1] : OMBRELANE_VST_PATH;
    const std::string shotFolder = argc > 2 ? argv[2] : ".";

    {
        EditorWindowTest test (pluginPath, shotFolder);

        if (! test.run())
            std::printf ("      stopped early: the editor could not be opened\n");
    }

    std::printf ("editor-window: %d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}
