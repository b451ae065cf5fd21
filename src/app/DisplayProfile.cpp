/*
 * Reads the screen's colour profile from the X11 root window and hands every caller one shared,
 * immutable copy. readRootProfile does the X work and turns any failure into an empty string.
 * DisplayColourProfile caches that result in a function-local static on its first call, so later
 * changes to the root property are not seen while the program runs.
 */
#include "app/DisplayProfile.h"

#include <QGuiApplication>

#ifdef GLIMMET_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

std::string readRootProfile()
{
#ifdef GLIMMET_HAVE_XCB
    // Without a running application, or on a platform that is not X11, the native interface is
    // null and the chain ends in the empty result.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return "";
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return "";
    static const char name[] = "_ICC_PROFILE";
    // The only_if_exists flag is 1, so the atom is not created when no colour manager has interned
    // it; the reply then carries XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (!atom) return "";
    const xcb_atom_t a = atom->atom;
    // The xcb reply is allocated with malloc, so free releases it, after its atom value has been
    // copied out.
    std::free(atom);
    if (a == XCB_ATOM_NONE) return "";
    // A profile is a few kilobytes; 16 MB is far beyond any real one.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 4u << 20), nullptr);
    if (!reply) return "";
    std::string icc;
    // Only 8-bit property data is taken as profile bytes; a property in any other format yields an
    // empty string.
    if (reply->format == 8)
        icc.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                   size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return icc;
#else
    return "";
#endif
}

} // namespace

std::shared_ptr<const std::string> DisplayColourProfile()
{
    // The static is initialised once under C++ static-initialisation rules, and every caller
    // receives the same pointer.
    static const std::shared_ptr<const std::string> profile =
        std::make_shared<const std::string>(readRootProfile());
    return profile;
}
