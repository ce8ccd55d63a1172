// The generated code against the C compiler, for every installed namespace
// whose headers compile and for the crafted namespace Corvanecheck.
//
// Each namespace is loaded and generated once, exactly as `corvane generate`
// with the inherited overrides of scripts/overrides writes it. Then:
// - layout: every field accessor (offset, and the width and kind of what it
//   reads or writes: a scalar, a pointer, or the address of an embedded
//   record or union) and every size the code allocates, copies or steps an
//   array of records by (and, as 0, the size of a record whose GIR lists
//   fields but whose code writes none) is compared with a program built by
//   gcc with the namespace's headers (offsetof, sizeof,
//   __builtin_classify_type): its c:includes, the pkg-config flags of its
//   packages and of those of the namespaces it includes (under the installed
//   name where packageRenames gives one), and where a GIR names too few
//   headers, none, or no package whose flags find them, the headers, macros,
//   folders and packages that headerAdditions names;
// - calls: every foreign import's arity and the class and width of each
//   argument and result (void, 8 to 64-bit integer, float, double, pointer,
//   and the pointer depth where both sides show it; an enum as wide as
//   gcc's sizeof makes it) are compared with the prototype in clang's AST
//   dump of the headers, and the pointer depth of
//   pointer fields with the field's C type; callback C types with the
//   C typedef of the callback (or the type of the struct field holding it);
//   signal handler C types with what g_signal_query reports.
// A line that touches memory in a form the reader does not know fails too.
// Each disagreement is one failure line naming the namespace, the record
// field or symbol, what Haskell says and what C says. Symbols and types
// that no header declares (and the fields and field callbacks of such
// types), and types whose signals cannot be queried, are listed, not
// failed. The known exceptions below (what no GIR shows) are listed with
// their reason; an exception that no longer fails is a failure, so that the
// list stays exact.
//
// Alone: ctest --test-dir build -R CSweep --output-on-failure, or for one
// namespace -R 'CSweep.*/Gtk 4.0' (-V also shows what was compared and
// listed when it passes).
#include <girepository.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "c_check/c_probe.h"
#include "c_check/haskell_code.h"
#include "codegen/code.h"
#include "codegen/module_path.h"
#include "codegen/symbol_naming.h"
#include "common/installed.h"
#include "gen/driver.h"
#include "gen/struct_callbacks.h"
#include "gen/types/signal.h"
#include "gen/types/struct_fields.h"
#include "gir/repository.h"
#include "marshal/type_queries.h"
#include "setup/binding.h"
#include "util/errors.h"
#include "util/text.h"
#include "util/unicode.h"

namespace corvane::c_check {
namespace {

using gir::Name;
using test_common::inheritedOverrides;
using test_common::installedNamespaces;
using test_common::NsCase;

// What a failure is about: a size, a field accessor, a call (a foreign
// import, a callback or signal handler type), or a form of code.
enum class Check { Size, Field, Call, Form };

// What no GIR shows: the C library differs from its GIR and typelib, and the
// bindings follow the GIR. Keyed by namespace, check and subject (a record,
// or a C symbol).
struct KnownException {
  std::string ns;
  Check check;
  std::string subject;
  std::string reason;
};

const std::vector<KnownException>& knownExceptions() {
  static const std::vector<KnownException> list = {
      // graphene_vec3_t holds a graphene_simd4f_t, a 16-byte vector aligned
      // to 16 bytes in C, which the GIR describes as four gfloats (aligned to
      // 4): a record with a vec3 and then 4 more bytes is padded to 32 bytes
      // in C, 20 in the typelib. Ray, Box and Triangle hold only vec3s and
      // keep their size.
      {"Graphene", Check::Size, "Euler",
       "graphene_vec3_t angles and an enum: C pads it to 32 bytes (16-byte-aligned graphene_simd4f_t), the typelib "
       "gives 20"},
      {"Graphene", Check::Size, "Plane",
       "graphene_vec3_t normal and a float: C pads it to 32 bytes (16-byte-aligned graphene_simd4f_t), the typelib "
       "gives 20"},
      {"Graphene", Check::Size, "Sphere",
       "graphene_vec3_t center and a float: C pads it to 32 bytes (16-byte-aligned graphene_simd4f_t), the typelib "
       "gives 20"},
      {"Graphene", Check::Size, "Frustum", "six graphene_plane_t: 192 bytes in C, 120 in the typelib"},
      // ICal's GIR types these arguments gpointer with the c:types
      // sspm_minor_type, sspm_major_type and sspm_encoding, which are enum
      // tags in C (`enum sspm_minor_type`) and which no GIR declares: the
      // bindings pass a pointer where C takes an int.
      {"ICal", Check::Call, "sspm_minor_type_string",
       "the GIR types the argument gpointer (c:type sspm_minor_type, an undeclared enum tag)"},
      {"ICal", Check::Call, "sspm_major_type_string",
       "the GIR types the argument gpointer (c:type sspm_major_type, an undeclared enum tag)"},
      // VTE_FEATURE_FLAGS_MASK is 0xFFFFFFFFFFFFFFFFULL, "to force the enum to
      // 64 bit", which the GIR writes as -1: C returns 8 bytes, the bindings
      // read the 4 that the GIR's values need.
      {"Vte", Check::Call, "vte_get_feature_flags",
       "the GIR gives VTE_FEATURE_FLAGS_MASK (0xFFFFFFFFFFFFFFFFULL in C) as -1, which hides that C's enum is 8 "
       "bytes"},
      {"ICal", Check::Call, "sspm_encoding_string",
       "the GIR types the argument gpointer (c:type sspm_encoding, an undeclared enum tag)"},
      // Camel's GIR types the status argument of CamelFilterStatusFunc
      // gpointer with the c:type camel_filter_status_t, an enum tag in C
      // (`enum camel_filter_status_t`) that no GIR declares.
      {"Camel", Check::Call, "C_FilterStatusFunc",
       "the GIR types the argument status gpointer (c:type camel_filter_status_t, an undeclared enum tag)"},
      // Evd's GIR types GnuTLS's key handles guintptr; C's gnutls_privkey_t
      // and gnutls_pubkey_t are pointers to structures (passed alike, in an
      // integer register).
      {"Evd", Check::Call, "evd_pki_privkey_import_native",
       "the GIR types the argument privkey guintptr (c:type gnutls_privkey_t, a pointer typedef)"},
      {"Evd", Check::Call, "evd_pki_pubkey_import_native",
       "the GIR types the argument pubkey guintptr (c:type gnutls_pubkey_t, a pointer typedef)"},
      {"cairo", Check::Call, "cairo_image_surface_create",
       "declared in cairo-1.0.gir (and its typelib) without parameters and without a result"},
  };
  return list;
}

// What the test changes in a namespace's headers: headers beyond its
// c:includes where those leave out part of what its GIR describes (or where
// its GIR names none), the macros they need, the folders and pkg-config
// packages that find them, and c:includes that no installed file matches.
struct HeaderAddition {
  std::string ns;  // a namespace, or a namespace and version ("Gtk-4.0")
  HeaderChanges changes;
  std::string reason;
};

const std::vector<HeaderAddition>& headerAdditions() {
  // Each library's umbrella header where it has one, else all of its headers.
  static const std::vector<HeaderAddition> list = {
      {"GLib", {.includes = {"glib-unix.h", "glib/gstdio.h", "glib-object.h"}, .packages = {"gobject-2.0"}},
       "the GIR describes the functions of glib-unix.h and glib/gstdio.h and the boxed types that glib-object.h "
       "registers (g_*_get_type)"},
      {"Gio", {.defines = {"G_SETTINGS_ENABLE_BACKEND"}, .includes = {"gio/gsettingsbackend.h", "gio/gnetworking.h"}},
       "the GIR describes the settings backend API and g_networking_init, whose headers gio/gio.h leaves out"},
      {"Atspi", {.includes = {"atspi/atspi-device.h", "atspi/atspi-device-legacy.h", "atspi/atspi-device-x11.h"}},
       "the GIR describes the AtspiDevice types, whose headers atspi/atspi.h leaves out"},
      {"Gtk-4.0", {.includes = {"gtk/gtkunixprint.h"}, .packages = {"gtk4-unix-print"}},
       "the GIR of Gtk 4.0 describes the Unix printing API of gtk/gtkunixprint.h"},
      {"HarfBuzz", {.includes = {"hb-ot.h", "hb-aat.h", "hb-glib.h", "hb-ft.h"}, .packages = {"freetype2"}},
       "hb-gobject.h, the GIR's only c:include, leaves out the OpenType, AAT, GLib and FreeType headers whose "
       "functions and types the GIR describes"},
      {"GdkPixbuf", {.defines = {"GDK_PIXBUF_ENABLE_BACKEND"}},
       "the loader-module records the GIR describes (PixbufFormat, PixbufModule, PixbufModulePattern) are defined "
       "only for GDK_PIXBUF_ENABLE_BACKEND"},
      {"FPrint", {.includes = {"fp-image-device.h"}}, "fprint.h leaves out fp-image-device.h"},
      {"Gegl",
       {.includes = {"gegl-plugin.h", "gegl-metadatastore.h", "gegl-metadatahash.h", "gegl-metadata.h",
                     "gegl-audio-fragment.h", "gegl-paramspecs.h", "gegl-buffer-swap.h", "gegl-buffer-backend.h",
                     "gegl-graph-debug.h", "gegl-lookup.h", "opencl/gegl-cl-init.h"}},
       "gegl.h leaves out the plugin API (tile backends, handlers and sources) and the metadata, audio fragment, "
       "GeglParamSpec, buffer swap, graph debugging, lookup and OpenCL functions that the GIR describes"},

      // The GIR names the header, but no package whose flags find it.
      {"AccountsService", {.packages = {"accountsservice"}}, "the GIR names no package for act/act.h"},
      {"Anjuta", {.packages = {"libanjuta-3.0"}}, "the GIR names no package for libanjuta/libanjuta.h"},
      {"AyatanaAppIndicator3", {.packages = {"ayatana-appindicator3-0.1"}},
       "the GIR names no package for libayatana-appindicator/app-indicator.h"},
      {"AyatanaIdo3",
       {.includes = {"libayatana-ido/idoswitchmenuitem.h", "libayatana-ido/idotimeline.h"},
        .packages = {"libayatana-ido3-0.4"}},
       "the GIR names only gtk+-3.0, not the package of libayatana-ido/libayatana-ido.h, which leaves out the "
       "switch menu item and the timeline the GIR describes"},
      {"Gda",
       {.includes = {"libgda/thread-wrapper/gda-thread-wrapper.h", "libgda/gda-server-provider-extra.h",
                     "libgda/gda-blob-op.h", "libgda/gda-repetitive-statement.h", "libgda/gda-data-model-extra.h",
                     "libgda/gda-statement-extra.h", "libgda/gda-data-model-private.h"},
        .packages = {"libgda-5.0"}},
       "the GIR names no package for libgda/libgda.h, which leaves out the thread wrapper, the blob operations and "
       "the provider and data model helpers that the GIR describes"},
      {"Grl",
       {.defines = {"GRILO_COMPILATION"}, .includes = {"grl-value-helper.h", "grl-range-value.h"},
        .packages = {"grilo-0.3"}},
       "the GIR names no package for grilo.h, which leaves out grl-value-helper.h and grl-range-value.h; those "
       "refuse to be included but from grilo.h unless GRILO_COMPILATION is defined"},
      {"GrlNet", {.packages = {"grilo-net-0.3"}}, "the GIR names no package for net/grl-net.h"},
      {"GrlPls", {.packages = {"grilo-pls-0.3"}}, "the GIR names no package for pls/grl-pls.h"},
      {"Gsf", {.includes = {"gsf/gsf-input-iochannel.h"}, .packages = {"libgsf-1"}},
       "the GIR names no package for gsf/gsf.h, which leaves out gsf/gsf-input-iochannel.h"},
      {"OsmGpsMap", {.packages = {"osmgpsmap-1.0"}}, "the GIR names no package for osm-gps-map.h"},
      {"UPowerGlib", {.packages = {"upower-glib"}}, "the GIR names no package for upower.h"},
      {"Babl", {.includes = {"babl-introspect.h"}, .folders = {"/usr/include/babl-0.1/babl"}},
       "the GIR's c:include babl.h is in the babl folder of the package's include folder, and leaves out "
       "babl-introspect.h"},
      {"GXPS", {.folders = {"/usr/include/libgxps"}, .packages = {"libgxps"}},
       "the GIR names no package, and its c:include gxps.h is in the folder libgxps, which the package's flags "
       "leave out"},
      {"Gepub",
       {.includes = {"gepub-archive.h", "gepub-text-chunk.h", "gepub-doc.h"},
        .dropIncludes = {"gepub.h"},
        .packages = {"libgepub-0.7"}},
       "the GIR names no package, and its c:include gepub.h includes config.h, a header of the library's own build "
       "that is not installed: the headers it includes stand in for it (gepub-widget.h, of the Widget the GIR "
       "describes, is not installed)"},

      // The headers refuse to compile unless told that their API may change.
      {"Gck", {.defines = {"GCK_API_SUBJECT_TO_CHANGE"}}, "gck/gck.h requires GCK_API_SUBJECT_TO_CHANGE"},
      {"Gcr",
       {.defines = {"GCR_API_SUBJECT_TO_CHANGE", "GCR_COMPILATION"},
        .includes = {"gcr/gcr-import-interaction.h", "gcr/gcr-fingerprint.h"}},
       "gcr/gcr-base.h requires GCR_API_SUBJECT_TO_CHANGE, and leaves out the import interaction and fingerprint "
       "functions the GIR describes, whose headers refuse to be included but from it unless GCR_COMPILATION is "
       "defined"},
      {"GcrUi", {.defines = {"GCR_API_SUBJECT_TO_CHANGE"}}, "ui/gcr-ui.h requires GCR_API_SUBJECT_TO_CHANGE"},
      {"Goa", {.defines = {"GOA_API_IS_SUBJECT_TO_CHANGE"}, .includes = {"goa/goaenumtypes.h"}},
       "goa/goa.h requires GOA_API_IS_SUBJECT_TO_CHANGE, and leaves out goa/goaenumtypes.h"},
      {"ICalGLib", {.defines = {"LIBICAL_GLIB_UNSTABLE_API"}},
       "libical-glib/libical-glib.h requires LIBICAL_GLIB_UNSTABLE_API"},
      {"PolkitAgent", {.defines = {"POLKIT_AGENT_I_KNOW_API_IS_SUBJECT_TO_CHANGE"}},
       "polkitagent/polkitagent.h requires POLKIT_AGENT_I_KNOW_API_IS_SUBJECT_TO_CHANGE"},
      {"Wnck", {.defines = {"WNCK_I_KNOW_THIS_IS_UNSTABLE"}},
       "libwnck/libwnck.h requires WNCK_I_KNOW_THIS_IS_UNSTABLE"},

      // The GIR names no header at all (no c:include).
      {"BlockDev", {.includes = {"blockdev/blockdev.h"}},
       "the GIR names no header; blockdev/blockdev.h needs blockdev/utils.h (libblockdev-utils-dev), and the "
       "plugins' functions are declared in the headers of the plugins' own packages"},
      {"CudaGst", {.includes = {"gst/cuda/cuda-gst.h"}, .packages = {"gstreamer-cuda-1.0"}},
       "the GIR names no header; gst/cuda/cuda-gst.h declares its functions (it needs CUDA's cuda.h and cudaGL.h)"},
      {"DBus", {.includes = {"dbus/dbus.h"}}, "the GIR names no header"},
      {"DBusGLib", {.includes = {"dbus/dbus-glib.h"}}, "the GIR names no header"},
      {"EvinceDocument",
       {.defines = {"EVINCE_COMPILATION"}, .includes = {"evince-document.h", "libdocument/ev-portal.h"}},
       "the GIR names no header; it describes ev_should_use_portal of libdocument/ev-portal.h, which refuses to be "
       "included unless EVINCE_COMPILATION is defined"},
      {"EvinceView",
       {.defines = {"EVINCE_COMPILATION"}, .includes = {"evince-view.h", "libview/ev-view-presentation.h"}},
       "the GIR names no header; evince-view.h leaves out libview/ev-view-presentation.h, which refuses to be "
       "included but from it unless EVINCE_COMPILATION is defined"},
      {"GDesktopEnums", {.includes = {"gdesktop-enums.h"}, .packages = {"gsettings-desktop-schemas"}},
       "the GIR names no header and no package"},
      {"GL", {.includes = {"GL/gl.h"}, .packages = {"gl"}}, "the GIR names no header and no package"},
      {"GUPnPIgd",
       {.includes = {"libgupnp-igd/gupnp-simple-igd.h", "libgupnp-igd/gupnp-simple-igd-thread.h"},
        .packages = {"gupnp-igd-1.0"}},
       "the GIR names no header, and as its package gupnp-1.0, not the library's own gupnp-igd-1.0"},
      {"Gkbd",
       {.includes = {"libgnomekbd/gkbd-configuration.h", "libgnomekbd/gkbd-desktop-config.h",
                     "libgnomekbd/gkbd-indicator-config.h", "libgnomekbd/gkbd-indicator.h",
                     "libgnomekbd/gkbd-keyboard-config.h", "libgnomekbd/gkbd-keyboard-drawing.h",
                     "libgnomekbd/gkbd-status.h", "libgnomekbd/gkbd-util.h"},
        .packages = {"libgnomekbd", "libgnomekbdui"}},
       "the GIR names no header and no package"},
      {"GnomeDesktop",
       {.defines = {"GNOME_DESKTOP_USE_UNSTABLE_API"},
        .includes = {"libgnome-desktop/gnome-desktop-thumbnail.h", "libgnome-desktop/gnome-desktop-version.h",
                     "libgnome-desktop/gnome-idle-monitor.h", "libgnome-desktop/gnome-languages.h",
                     "libgnome-desktop/gnome-pnp-ids.h", "libgnome-desktop/gnome-systemd.h",
                     "libgnome-desktop/gnome-wall-clock.h", "libgnome-desktop/gnome-xkb-info.h"}},
       "the GIR names no header; they require GNOME_DESKTOP_USE_UNSTABLE_API"},
      {"Gom", {.includes = {"gom/gom.h"}, .packages = {"gom-1.0"}}, "the GIR names no header and no package"},
      {"GstBadAudio",
       {.includes = {"gst/audio/gstnonstreamaudiodecoder.h", "gst/audio/gstplanaraudioadapter.h"}},
       "the GIR names no header"},
      {"Keybinder", {.includes = {"keybinder.h"}, .packages = {"keybinder-3.0"}},
       "the GIR names no header and no package"},
      {"Malcontent", {.includes = {"libmalcontent/malcontent.h"}}, "the GIR names no header"},
      {"Modulemd", {.includes = {"modulemd.h"}, .packages = {"modulemd-2.0"}},
       "the GIR names no header and no package"},
      {"MyPaint",
       {.includes = {"mypaint-brush.h", "mypaint-brush-settings.h", "mypaint-surface.h", "mypaint-tiled-surface.h",
                     "mypaint-fixed-tiled-surface.h", "mypaint-rectangle.h", "mypaint-mapping.h",
                     "mypaint-symmetry.h", "glib/mypaint-brush.h"},
        .packages = {"libmypaint"}},
       "the GIR names no header, and as its package only glib-2.0"},
      {"NM",
       {.defines = {"NETWORKMANAGER_COMPILATION"},
        .includes = {"NetworkManager.h", "nm-secret-agent-old.h", "nm-vpn-plugin-old.h",
                     "nm-setting-ovs-external-ids.h", "nm-setting-ovs-other-config.h"}},
       "the GIR names no header; NetworkManager.h leaves out the old secret agent and VPN plugin and two OVS "
       "settings, whose headers refuse to be included but from it unless NETWORKMANAGER_COMPILATION is defined"},
      {"Gtk-2.0", {.includes = {"gtk/gtk.h"}}, "the GIR of Gtk 2.0 names no header"},
      {"GdkX11-2.0", {.includes = {"gdk/gdkx.h"}}, "the GIR of GdkX11 2.0 names no header"},
      {"GstTranscoder", {.includes = {"gst/transcoder/gsttranscoder.h"}}, "the GIR names no header"},
      {"Nice", {.includes = {"nice.h", "pseudotcp.h"}}, "the GIR names no header; nice.h leaves out pseudotcp.h"},
      {"OSTree", {.includes = {"ostree.h"}}, "the GIR names no header"},
      {"Playerctl", {.includes = {"playerctl.h"}, .packages = {"playerctl"}},
       "the GIR names no header and no package"},
      {"TotemPlParser", {.includes = {"totem-pl-parser.h", "totem-pl-parser-mini.h"}, .packages = {"totem-plparser"}},
       "the GIR names no header and no package"},
      {"Vulkan", {.includes = {"vulkan/vulkan.h"}, .packages = {"vulkan"}}, "the GIR names no header and no package"},
      {"XApp",
       {.includes = {"libxapp/xapp-favorites.h", "libxapp/xapp-gtk-window.h", "libxapp/xapp-icon-chooser-dialog.h",
                     "libxapp/xapp-kbd-layout-controller.h",
                     "libxapp/xapp-monitor-blanker.h", "libxapp/xapp-preferences-window.h",
                     "libxapp/xapp-stack-sidebar.h", "libxapp/xapp-status-icon-monitor.h",
                     "libxapp/xapp-status-icon.h", "libxapp/xapp-statusicon-interface.h",
                     "libxapp/xapp-style-manager.h", "libxapp/xapp-util.h",
                     "libxapp/xapp-visibility-group.h"}},
       "the GIR names no header; libxapp/xapp-icon-chooser-button.h is left out, it includes xapp-enums.h, which "
       "is not installed"},
      {"ZBar", {.includes = {"zbar/zbargtk.h"}, .packages = {"zbar", "gtk+-3.0"}},
       "the GIR names no header and no package; zbar/zbargtk.h comes with libzbargtk-dev"},
      {"fontconfig", {.includes = {"fontconfig/fontconfig.h"}, .packages = {"fontconfig"}},
       "the GIR names no header and no package"},
      {"freetype2", {.includes = {"ft2build.h", "freetype/freetype.h"}, .packages = {"freetype2"}},
       "the GIR names no header and no package"},
      {"libxml2", {.includes = {"libxml/tree.h", "libxml/xmlreader.h", "libxml/xmlwriter.h"}},
       "the GIR names no header"},
      {"xfixes", {.includes = {"X11/extensions/Xfixes.h"}, .packages = {"xfixes"}},
       "the GIR names no header and no package"},
      {"xft", {.includes = {"X11/Xft/Xft.h"}, .packages = {"xft"}}, "the GIR names no header and no package"},
      {"xlib", {.includes = {"X11/Xlib.h", "X11/Xutil.h"}, .packages = {"x11"}},
       "the GIR names no header and no package"},
      {"xrandr", {.includes = {"X11/extensions/Xrandr.h"}, .packages = {"xrandr"}},
       "the GIR names no header and no package"},
  };
  return list;
}

// pkg-config packages that GIR files name otherwise than the installed
// library's pkg-config file (of this name in every namespace that names it,
// its own or one it includes).
struct PackageRename {
  std::string girName, installedName, reason;
};

const std::vector<PackageRename>& packageRenames() {
  static const std::vector<PackageRename> list = {
      {"babl-0.1", "babl", "Babl-0.1's GIR names babl-0.1, the library installs babl.pc"},
      {"fprint", "libfprint-2", "FPrint-2.0's GIR names fprint, the library installs libfprint-2.pc"},
      {"geocode-glib-1.0", "geocode-glib-2.0",
       "GeocodeGlib-2.0's GIR names the package of version 1.0, the library installs geocode-glib-2.0.pc"},
      {"gupnp-1.0", "gupnp-igd-1.0",
       "GUPnPIgd-1.0's GIR names gupnp-1.0, an older GUPnP's package, the library installs gupnp-igd-1.0.pc"},
      {"hkl-5.0", "hkl", "Hkl-5.0's GIR names hkl-5.0, the library installs hkl.pc"},
      {"libnautilus-extension", "libnautilus-extension-4",
       "Nautilus-4.0's GIR names libnautilus-extension, the library installs libnautilus-extension-4.pc"},
      {"snapd-glib", "snapd-glib-2", "Snapd-2's GIR names snapd-glib, the library installs snapd-glib-2.pc"},
      {"libmalcontent", "malcontent-0",
       "Malcontent-0's GIR names libmalcontent, the library installs malcontent-0.pc"},
      {"umockdev", "umockdev-1.0", "UMockdev-1.0's GIR names umockdev, the library installs umockdev-1.0.pc"},
  };
  return list;
}

struct Failure {
  Check check;
  std::string subject;  // a record or a symbol, for the known exceptions
  std::string message;
};

// The runtime's own types, which have no module of their own, by their
// Haskell names.
const std::map<std::string, std::string>& runtimeCTypes() {
  static const std::map<std::string, std::string> m = {
      {"GValue", "GValue"},         {"GClosure", "GClosure"}, {"GError", "GError"},         {"GVariant", "GVariant"},
      {"GParamSpec", "GParamSpec"}, {"GArray", "GArray"},     {"GByteArray", "GByteArray"}, {"GPtrArray", "GPtrArray"},
      {"GHashTable", "GHashTable"}, {"GList", "GList"},       {"GSList", "GSList"},
  };
  return m;
}

std::string stripPrimes(std::string s) {
  while (!s.empty() && (s.back() == '\'' || s.back() == '_')) s.pop_back();
  return s;
}

std::string lastComponent(const std::string& s) {
  const size_t dot = s.rfind('.');
  return dot == std::string::npos ? s : s.substr(dot + 1);
}

// The C shape of a signal handler position from its g_signal_query class.
Shape signalShape(const std::string& cls) {
  if (cls == "v") return voidShape();
  if (cls == "i8") return intShape(8);
  if (cls == "i32") return intShape(32);
  if (cls == "i64") return intShape(64);
  if (cls == "f") return floatShape();
  if (cls == "d") return doubleShape();
  if (cls == "p") return pointerTo(opaqueShape());
  return unknownShape("signal class " + cls);
}

// Whether the compiler rejected a question because the headers do not
// define the type (it is private, or declared only as an opaque struct).
bool undeclaredType(const std::string& error) {
  for (const char* m :
       {"undeclared", "unknown type name", "incomplete", "undefined type", "expected specifier-qualifier-list"})
    if (error.find(m) != std::string::npos) return true;
  return false;
}

// A record or union of the model, as the checks need it.
struct RecordInfo {
  Name name;
  std::optional<std::string> cType;
  const std::vector<gir::Field>* fields = nullptr;
  bool isUnion = false;
};

class Sweep {
 public:
  Sweep(std::string ns, std::string version, std::string dir, const setup::LoadedBinding& loaded,
        const codegen::ModuleInfo& tree)
      : ns_(std::move(ns)), version_(std::move(version)), dir_(std::move(dir)), loaded_(loaded), tree_(tree) {}

  // Runs every check; the skip reason when the headers cannot be had.
  std::string run(const Headers& headers);

  std::vector<Failure> failures;
  std::vector<std::string> notes;  // listed, not failed
  // What was compared: field accesses, sizes, foreign imports, callback
  // types, signal handler types.
  size_t fieldsCompared = 0, sizesCompared = 0, importsCompared = 0, callbacksCompared = 0, signalsCompared = 0;

 private:
  void indexModel();
  void readModules(const codegen::ModuleInfo& m);
  std::optional<RecordInfo> recordByHaskellName(const std::string& hsName) const;
  std::optional<RecordInfo> recordByName(const Name& name) const;
  std::optional<RecordInfo> arrayElement(const SizeUse& use) const;
  void planLayout();
  void nameTags(const CDecls& decls);
  void checkLayout(const LayoutResult& layout, const DeclResult& decls);
  void checkCalls(const DeclResult& decls);
  void checkSignals();
  void compareCallable(const std::string& subject, const std::string& what, const std::vector<ForeignArg>& args,
                       const HsType& result, const Shape& c, const std::string& cText);
  void fail(Check check, const std::string& subject, const std::string& message) {
    failures.push_back({check, subject, ns_ + "-" + version_ + ": " + message});
  }
  size_t typeofVariable(const std::string& expr) {
    if (const auto it = typeofIndex_.find(expr); it != typeofIndex_.end()) return it->second;
    typeofs_.push_back(expr);
    return typeofIndex_[expr] = typeofs_.size() - 1;
  }
  size_t ask(const std::string& cType, const std::string& field = "") {
    const auto key = std::make_pair(cType, field);
    if (const auto it = questionIndex_.find(key); it != questionIndex_.end()) return it->second;
    questions_.push_back({cType, field});
    return questionIndex_[key] = questions_.size() - 1;
  }

  std::string ns_, version_, dir_;
  const setup::LoadedBinding& loaded_;
  const codegen::ModuleInfo& tree_;
  gen::FixedAPIs fixed_;

  struct Module {
    std::string path;
    std::optional<RecordInfo> owner;  // for a struct or union module
    ModuleCode code;
  };
  std::vector<Module> modules_;
  std::map<codegen::ModulePath, RecordInfo> recordByModule_;
  std::map<std::string, RecordInfo> recordByHsKey_;  // "Ns.Type" (module prefix and type name)
  std::map<Name, RecordInfo> records_;               // every loaded record and union
  // The callables whose code may step arrays: by "import:" and C symbol, and
  // by "callback:" and the C type name of a callback or signal handler.
  std::map<std::string, const gir::Callable*> callables_;
  // Callback C types by their Haskell name C_X: the C expression or typedef.
  std::map<std::string, std::string> callbackTypedef_;                   // namespace callbacks: their c:type
  std::map<std::string, std::string> fieldCallbackExpr_;                 // field callbacks: ((T *)0)->field
  std::map<std::string, size_t> fieldCallbackVar_;                       // their probe variables: corvane_probe_<i>
  std::vector<std::string> typeofs_;  // the expressions of the probe variables
  std::map<std::string, size_t> typeofIndex_;
  std::map<std::string, std::pair<std::string, std::string>> signalOf_;  // (GIR type name, signal)

  // Layout questions, and what to compare with each answer.
  std::vector<LayoutQuestion> questions_;
  std::map<std::pair<std::string, std::string>, size_t> questionIndex_;
  struct FieldCheck {
    std::string subject, where;  // the record; "Record.field (accessor)"
    FieldAccess access;
    size_t question;
    std::optional<size_t> embeddedSize;  // the question of the embedded type's size
    std::string embeddedName;
    std::optional<size_t> typeofVar;  // a pointer field's probe variable, for its pointer depth
  };
  struct SizeCheck {
    std::string subject, where;
    int64_t size;
    size_t question;
  };
  std::vector<FieldCheck> fieldChecks_;
  std::vector<SizeCheck> sizeChecks_;
};

void Sweep::indexModel() {
  fixed_ = gen::fixedAPIs(loaded_.all, loaded_.main);
  auto record = [](const Name& name, const load::API& api) -> std::optional<RecordInfo> {
    if (const auto* s = api.as<load::APIStruct>())
      return RecordInfo{name, s->value.structCType, &s->value.structFields};
    if (const auto* u = api.as<load::APIUnion>())
      return RecordInfo{name, u->value.unionCType, &u->value.unionFields, true};
    return std::nullopt;
  };
  for (const auto& [name, api] : fixed_.loaded) {
    if (auto r = record(name, api)) records_.emplace(name, *r);
  }
  // A record or union without a C type of its own (a nested union made an
  // entry of the namespace, as GValue's data) is reached through the field
  // that holds it, by value or in a fixed-size array.
  for (auto& [name, r] : records_) {
    if (r.cType) continue;
    for (const auto& [outerName, outer] : records_) {
      if (!outer.cType || !outer.fields) continue;
      for (const gir::Field& f : *outer.fields) {
        const gir::Type* t = &f.fieldType;
        std::string index;
        if (const auto* a = std::get_if<gir::TCArray>(&t->v); a && a->fixedSize > 0) {
          t = &a->elementType.get();
          index = "[0]";
        }
        const auto* i = std::get_if<gir::TInterface>(&t->v);
        if (i && i->name == name && (!index.empty() || f.fieldIsPointer == std::optional<bool>(false)))
          r.cType = "__typeof__(((" + *outer.cType + " *)0)->" + f.fieldName + index + ")";
      }
    }
  }
  for (const auto& [name, r] : records_)
    recordByHsKey_.emplace(util::ucFirst(name.namespace_) + "." + codegen::upperName(name), r);
  auto methods = [&](const std::vector<gir::Method>& list) {
    for (const gir::Method& m : list) callables_["import:" + m.methodSymbol] = &m.methodCallable;
  };
  for (const auto& [name, api] : fixed_.main) {
    if (const auto r = records_.find(name); r != records_.end())
      recordByModule_.emplace(codegen::moduleTreePath(name, api), r->second);
    if (const auto* c = api.as<load::APICallback>()) {
      const std::string hs = "C_" + codegen::upperName(name);
      callables_["callback:" + hs] = &c->value.cbCallable;
      if (c->value.cbCType) callbackTypedef_[hs] = *c->value.cbCType;
    }
    if (const auto* f = api.as<load::APIFunction>()) callables_["import:" + f->value.fnSymbol] = &f->value.fnCallable;
    if (const auto* s = api.as<load::APIStruct>()) methods(s->value.structMethods);
    if (const auto* u = api.as<load::APIUnion>()) methods(u->value.unionMethods);
    if (const auto* o = api.as<load::APIObject>()) methods(o->value.objMethods);
    if (const auto* i = api.as<load::APIInterface>()) methods(i->value.ifMethods);
    if (const auto* s = api.as<load::APIStruct>(); s && !marshal::ignoreStruct(name, s->value)) {
      for (const gir::Field& f : s->value.structFields) {
        if (!f.fieldCallback) continue;
        const std::string hs = "C_" + codegen::upperName(gen::fieldCallbackName(name, f.fieldName));
        if (s->value.structCType) fieldCallbackExpr_[hs] = "((" + *s->value.structCType + " *)0)->" + f.fieldName;
      }
    }
    auto signals = [&](const std::vector<gir::Signal>& list) {
      for (const gir::Signal& sig : list) {
        const std::string hs = "C_" + gen::signalCallbackType(sig, name);
        signalOf_[hs] = {name.name, sig.sigName};
        callables_["callback:" + hs] = &sig.sigCallable;
      }
    };
    if (const auto* o = api.as<load::APIObject>()) signals(o->value.objSignals);
    if (const auto* i = api.as<load::APIInterface>()) signals(i->value.ifSignals);
  }
}

void Sweep::readModules(const codegen::ModuleInfo& m) {
  Module mod;
  mod.path = codegen::dotModulePath(m.modulePath);
  if (const auto it = recordByModule_.find(m.modulePath); it != recordByModule_.end()) mod.owner = it->second;
  mod.code = readModuleCode(codegen::codeToText(m.moduleCode));
  modules_.push_back(std::move(mod));
  for (const auto& [_, child] : m.submodules) readModules(*child);
}

std::optional<RecordInfo> Sweep::recordByHaskellName(const std::string& hsName) const {
  if (const auto it = runtimeCTypes().find(hsName); it != runtimeCTypes().end())
    return RecordInfo{Name{"", hsName}, it->second, nullptr};
  const size_t dot = hsName.find('.');
  const std::string key = dot == std::string::npos ? util::ucFirst(ns_) + "." + hsName
                                                   : hsName.substr(0, dot) + "." + lastComponent(hsName);
  if (const auto it = recordByHsKey_.find(key); it != recordByHsKey_.end()) return it->second;
  return std::nullopt;
}

std::optional<RecordInfo> Sweep::recordByName(const Name& name) const {
  if (const auto it = records_.find(name); it != records_.end()) return it->second;
  return std::nullopt;
}

// The element record of an array that the code packs or unpacks: the array
// variable is an argument (or the result) of the callable the code is in.
std::optional<RecordInfo> Sweep::arrayElement(const SizeUse& use) const {
  const auto c = callables_.find(use.context);
  if (c == callables_.end()) return std::nullopt;
  std::string var = stripPrimes(use.arrayVariable);
  // A Maybe argument is unpacked as jName, an optional out argument as maybeName.
  std::string unwrapped = var;
  for (const std::string prefix : {"j", "maybe"})
    if (var.size() > prefix.size() && util::startsWith(var, prefix) &&
        std::isupper(static_cast<unsigned char>(var[prefix.size()])))
      unwrapped = util::lcFirst(var.substr(prefix.size()));
  const gir::Type* type = nullptr;
  if (var == "result" && c->second->returnType) type = &*c->second->returnType;
  for (const gir::Arg& a : c->second->args) {
    const std::string name = stripPrimes(codegen::escapedArgName(a));
    if (name == var || name == unwrapped) type = &a.argType;
  }
  if (!type) return std::nullopt;
  if (const auto* a = std::get_if<gir::TCArray>(&type->v)) type = &a->elementType.get();
  if (const auto* i = std::get_if<gir::TInterface>(&type->v)) return recordByName(i->name);
  return std::nullopt;
}

void Sweep::planLayout() {
  for (const Module& mod : modules_) {
    for (const std::string& line : mod.code.unknownForms)
      fail(Check::Form, mod.path, mod.path + ": a line touching memory in a form the check does not know: " + line);
    // Field accessors.
    std::map<std::string, const gir::Field*> fieldByAccessor;
    if (mod.owner && mod.owner->fields) {
      for (const gir::Field& f : *mod.owner->fields) {
        const gen::FieldNames n = gen::fieldNames(mod.owner->name, f);
        // Of two fields whose accessors share a name (Y and y), the first is
        // generated and the later one left out.
        for (const std::string& a : {n.getter, n.setter, n.clearer}) fieldByAccessor.try_emplace(a, &f);
      }
    }
    for (const FieldAccess& access : mod.code.fields) {
      const auto it = fieldByAccessor.find(access.accessor);
      if (!mod.owner || it == fieldByAccessor.end()) {
        fail(Check::Form, mod.path,
             mod.path + ": " + access.accessor + " accesses offset " + std::to_string(access.offset) +
                 ", but it is the accessor of no GIR field: " + access.line);
        continue;
      }
      const gir::Field& field = *it->second;
      const std::string record = mod.owner->name.name;
      const std::string where = record + "." + field.fieldName + " (" + access.accessor + ")";
      if (!mod.owner->cType) {
        fail(Check::Field, record, where + ": the record has no C type to compare with");
        continue;
      }
      if (field.fieldBits) {
        fail(Check::Field, record,
             where + " reads or writes " + showHsType(access.type) + " at offset " + std::to_string(access.offset) +
                 ", but in C it is a bit field of " + std::to_string(*field.fieldBits) + " bits");
        continue;
      }
      FieldCheck check{record, where, access, ask(*mod.owner->cType, field.fieldName), std::nullopt, "", std::nullopt};
      if (!access.embedded && hsShape(access.type).kind == Kind::Pointer)
        check.typeofVar = typeofVariable("((" + *mod.owner->cType + " *)0)->" + field.fieldName);
      if (access.embedded) {
        check.embeddedName = hsRecordName(access.type);
        const auto embedded = recordByHaskellName(check.embeddedName);
        if (embedded && embedded->cType) check.embeddedSize = ask(*embedded->cType);
      }
      fieldChecks_.push_back(std::move(check));
    }
    // Sizes.
    bool ownSize = false;
    for (const SizeUse& use : mod.code.sizes) {
      std::string hsName = use.record;
      std::optional<RecordInfo> element;
      if (!use.arrayVariable.empty()) {
        element = arrayElement(use);
        if (!element) {
          fail(Check::Form, mod.path,
               mod.path + ": cannot tell the element type of the array in: " + use.line + " (in " + use.context + ")");
          continue;
        }
      }
      std::optional<RecordInfo> record = element;
      if (!record) record = hsName.empty() ? mod.owner : recordByHaskellName(hsName);
      if (!record || !record->cType) {
        fail(Check::Form, mod.path,
             mod.path + ": cannot tell the C type of the record whose size is written in: " + use.line);
        continue;
      }
      const std::string subject = record->name.namespace_ == ns_ || record->name.namespace_.empty()
                                      ? record->name.name
                                      : record->name.namespace_ + "." + record->name.name;
      sizeChecks_.push_back({subject, mod.path + ": " + use.line, use.size, ask(*record->cType)});
      ownSize = ownSize || (mod.owner && record->name == mod.owner->name);
    }
    // A record whose code writes no size of its own (its layout is unknown
    // from a field on, or corvane knows no size of it) is listed, not
    // compared: there is nothing to disagree with.
    if (!ownSize && mod.owner && mod.owner->cType && mod.owner->fields && !mod.owner->fields->empty()) {
      const bool unknown = std::any_of(mod.owner->fields->begin(), mod.owner->fields->end(),
                                       [](const gir::Field& f) { return f.fieldOffsetUnknown; });
      notes.push_back(mod.owner->name.name + (unknown ? ": its layout is unknown from a field on, so the code writes "
                                                        "no size"
                                                      : ": the code writes no size of its record"));
    }
  }
}

// A record's c:type may be the tag of a structure that no typedef names:
// Camel's `struct _sign { ... } sign;` inside CamelCipherValidity, whose GIR
// declares a record of c:type "_sign". The size and field questions on such
// a record name the tag.
void Sweep::nameTags(const CDecls& decls) {
  std::map<std::string, std::string> tags;
  for (const auto& [_, r] : records_) {
    if (!r.cType || decls.typedefShape(*r.cType)) continue;
    const bool identifier = !r.cType->empty() && std::all_of(r.cType->begin(), r.cType->end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    if (identifier) tags.emplace(*r.cType, (r.isUnion ? "union " : "struct ") + *r.cType);
  }
  for (LayoutQuestion& q : questions_)
    if (const auto it = tags.find(q.cType); it != tags.end()) q.cType = it->second;
}

void Sweep::checkLayout(const LayoutResult& layout, const DeclResult& decls) {
  sizesCompared = sizeChecks_.size();
  fieldsCompared = fieldChecks_.size();
  for (const SizeCheck& s : sizeChecks_) {
    const LayoutAnswer& a = layout.answers[s.question];
    const std::string& cType = questions_[s.question].cType;
    if (!a.error.empty()) {
      const std::string text = s.subject + " size " + std::to_string(s.size) + " (" + s.where + "): C rejects sizeof(" +
                               cType + "): " + a.error;
      if (undeclaredType(a.error))
        notes.push_back(text);
      else
        fail(Check::Size, s.subject, text);
    } else if (a.size != s.size) {
      fail(Check::Size, s.subject,
           s.subject + " size: Haskell " + std::to_string(s.size) + ", C sizeof(" + cType +
               ") = " + std::to_string(a.size) + " (" + s.where + ")");
    }
  }
  for (const FieldCheck& f : fieldChecks_) {
    const LayoutAnswer& a = layout.answers[f.question];
    const LayoutQuestion& q = questions_[f.question];
    if (!a.error.empty()) {
      const std::string text = f.where + ": C rejects the field " + q.cType + "." + q.field + ": " + a.error;
      if (undeclaredType(a.error))
        notes.push_back(text);
      else
        fail(Check::Field, f.subject, text);
      continue;
    }
    if (a.offset != f.access.offset)
      fail(Check::Field, f.subject,
           f.where + " offset: Haskell " + std::to_string(f.access.offset) + ", C " + std::to_string(a.offset));
    std::string cKind;
    Shape c;
    switch (a.typeClass) {
      case 1:
        c = intShape(static_cast<int>(a.size * 8));
        break;
      case 8:
        c = a.size == 4 ? floatShape() : a.size == 8 ? doubleShape() : unknownShape("real");
        break;
      case 5:
        c = a.size == 8 ? pointerTo(opaqueShape()) : unknownShape("array of " + std::to_string(a.size) + " bytes");
        break;
      case 12:
      case 13:
        c = recordShape(a.typeClass == 12 ? "struct" : "union");
        break;
      default:
        c = unknownShape("type class " + std::to_string(a.typeClass));
    }
    if (f.access.embedded) {
      if (c.kind != Kind::Record) {
        fail(Check::Field, f.subject,
             f.where + ": Haskell takes the address of an embedded " + f.embeddedName + ", C field is " + describe(c) +
                 " (" + std::to_string(a.size) + " bytes)");
      } else if (f.embeddedSize && layout.answers[*f.embeddedSize].size != a.size) {
        fail(Check::Field, f.subject,
             f.where + ": Haskell embeds " + f.embeddedName + " (C size " +
                 std::to_string(layout.answers[*f.embeddedSize].size) + "), C field is " + describe(c));
      }
      continue;
    }
    const Shape h = hsShape(f.access.type);
    const bool agree = h.kind == c.kind && (h.kind == Kind::Pointer || h.bits == c.bits);
    if (!agree)
      fail(Check::Field, f.subject,
           f.where + " at " + std::to_string(f.access.offset) + ": Haskell " +
               (f.access.line.find("peek") != std::string::npos ? "reads " : "writes ") + showHsType(f.access.type) +
               " (" + (h.kind == Kind::Pointer ? "pointer" : describe(h)) + "), C field is " +
               (c.kind == Kind::Pointer ? "a pointer" : describe(c)) + " (" + std::to_string(a.size) + " bytes)");
    // Both pointers: what they point to, as far as both sides show it.
    const std::optional<Shape> cType =
        agree && f.typeofVar ? decls.decls.variable("corvane_probe_" + std::to_string(*f.typeofVar)) : std::nullopt;
    if (cType) {
      const std::string why = mismatch(h, *cType);
      if (!why.empty())
        fail(Check::Field, f.subject,
             f.where + " at " + std::to_string(f.access.offset) + ": Haskell " + showHsType(f.access.type) + " (" +
                 describe(h) + "), C " + decls.decls.variableType("corvane_probe_" + std::to_string(*f.typeofVar)) +
                 " (" + describe(*cType) + "): " + why);
    }
  }
}

void Sweep::compareCallable(const std::string& subject, const std::string& what, const std::vector<ForeignArg>& args,
                            const HsType& result, const Shape& c, const std::string& cText) {
  const std::string cSide = " (C: " + cText + ")";
  if (c.kind != Kind::Function) {
    fail(Check::Call, subject, what + ": C declares no function type: " + describe(c) + cSide);
    return;
  }
  if (c.variadic) fail(Check::Call, subject, what + ": C is variadic" + cSide);
  if (args.size() != c.params.size()) {
    fail(Check::Call, subject,
         what + ": arity: Haskell " + std::to_string(args.size()) + " arguments, C " + std::to_string(c.params.size()) +
             cSide);
    return;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const Shape h = hsShape(args[i].type);
    const std::string why = mismatch(h, c.params[i]);
    if (!why.empty())
      fail(Check::Call, subject,
           what + " argument " + std::to_string(i + 1) + (args[i].name.empty() ? "" : " " + args[i].name) +
               ": Haskell " + showHsType(args[i].type) + " (" + describe(h) + "), C " + describe(c.params[i]) + ": " +
               why + cSide);
  }
  const Shape h = hsShape(result);
  const std::string why = mismatch(h, c.result.at(0));
  if (!why.empty())
    fail(Check::Call, subject,
         what + " result: Haskell " + showHsType(result) + " (" + describe(h) + "), C " + describe(c.result[0]) + ": " +
             why + cSide);
}

void Sweep::checkCalls(const DeclResult& d) {
  std::set<std::string> callbackTypes;
  for (const Module& mod : modules_)
    for (const CallbackType& cb : mod.code.callbackTypes) callbackTypes.insert(cb.name);
  for (const Module& mod : modules_) {
    for (const ForeignImport& imp : mod.code.imports) {
      if (imp.symbol == "wrapper" || imp.symbol == "dynamic") {
        // mk_X :: C_X -> IO (FunPtr C_X); __dynamic_C_X :: FunPtr C_X -> C_X.
        const std::string type = imp.args.empty() ? "" : showHsType(imp.args[0].type);
        const std::string cb = lastComponent(imp.symbol == "wrapper" ? type : type.substr(type.find(' ') + 1));
        if (!callbackTypes.count(cb))
          fail(Check::Form, mod.path,
               mod.path + ": the \"" + imp.symbol + "\" import " + imp.hsName + " names no callback type " +
                   "of this namespace: " + imp.text);
        continue;
      }
      const std::optional<Shape> c = d.decls.function(imp.symbol);
      if (!c) {
        notes.push_back(imp.symbol + (util::startsWith(imp.symbol, "corvane_pspec_type_init_")
                                          ? ": provided by the runtime library, declared in no header"
                                          : ": declared in no header of the namespace's c:includes"));
        continue;
      }
      ++importsCompared;
      compareCallable(imp.symbol, imp.symbol == imp.hsName ? imp.symbol : imp.symbol + " (" + imp.hsName + ")",
                      imp.args, imp.result, *c, d.decls.functionType(imp.symbol));
    }
    for (const CallbackType& cb : mod.code.callbackTypes) {
      if (signalOf_.count(cb.name)) continue;  // checkSignals
      if (const auto it = callbackTypedef_.find(cb.name); it != callbackTypedef_.end()) {
        const std::optional<Shape> t = d.decls.typedefShape(it->second);
        if (!t) {
          notes.push_back(cb.name + ": its C type " + it->second + " is declared in no header");
          continue;
        }
        const Shape f = t->kind == Kind::Pointer ? t->pointee.at(0) : *t;
        ++callbacksCompared;
        compareCallable(cb.name, cb.name + " (callback " + it->second + ")", cb.args, cb.result, f, it->second);
      } else if (const auto it = fieldCallbackVar_.find(cb.name); it != fieldCallbackVar_.end()) {
        const std::string var = "corvane_probe_" + std::to_string(it->second);
        const std::optional<Shape> t = d.decls.variable(var);
        if (!t) {
          const std::string text =
              cb.name + ": C rejects the field " + fieldCallbackExpr_[cb.name] + ": " + d.rejected[it->second];
          if (undeclaredType(d.rejected[it->second]))
            notes.push_back(text);
          else
            fail(Check::Call, cb.name, text);
          continue;
        }
        const Shape f = t->kind == Kind::Pointer ? t->pointee.at(0) : *t;
        ++callbacksCompared;
        compareCallable(cb.name, cb.name + " (field " + fieldCallbackExpr_[cb.name] + ")", cb.args, cb.result, f,
                        d.decls.variableType(var));
      } else if (callables_.count("callback:" + cb.name)) {
        notes.push_back(cb.name + ": the callback has no C type in the GIR");
      } else {
        fail(Check::Form, cb.name,
             mod.path + ": the callback type " + cb.name +
                 " is of no callback with a C type, struct field or signal of the namespace");
      }
    }
  }
}

void Sweep::checkSignals() {
  bool any = false;
  for (const Module& mod : modules_)
    for (const CallbackType& cb : mod.code.callbackTypes) any = any || signalOf_.count(cb.name);
  if (!any) return;
  const SignalResult q = runSignalProbe(CORVANE_SIGNAL_PROBE, ns_, version_);
  if (!q.error.empty()) {
    fail(Check::Form, ns_, "signals: " + q.error);
    return;
  }
  for (const auto& [type, reason] : q.skipped) notes.push_back("signals of " + type + " not queried: " + reason);
  for (const Module& mod : modules_) {
    for (const CallbackType& cb : mod.code.callbackTypes) {
      const auto it = signalOf_.find(cb.name);
      if (it == signalOf_.end()) continue;
      const auto& [type, signal] = it->second;
      if (q.skipped.count(type)) continue;
      const auto t = q.types.find(type);
      const auto s = t == q.types.end() ? nullptr : &t->second;
      const auto sig =
          s ? s->find(util::replaceAll(signal, "_", "-")) : std::map<std::string, SignalQuery>::const_iterator{};
      if (!s || sig == s->end()) {
        notes.push_back(cb.name + ": g_signal_query knows no signal \"" + signal + "\" of " + type);
        continue;
      }
      Shape f = functionShape();
      f.result.push_back(signalShape(sig->second.result));
      f.params.push_back(pointerTo(opaqueShape()));
      std::string text = sig->second.result + " (instance";
      for (const std::string& p : sig->second.params) {
        f.params.push_back(signalShape(p));
        text += ", " + p;
      }
      f.params.push_back(pointerTo(opaqueShape()));
      ++signalsCompared;
      compareCallable(cb.name, cb.name + " (signal " + type + "::" + signal + ")", cb.args, cb.result, f,
                      text + ", user_data) from g_signal_query");
    }
  }
}

std::string Sweep::run(const Headers& headers) {
  if (!headers.skipReason.empty()) return headers.skipReason;
  indexModel();
  readModules(tree_);
  planLayout();
  for (const auto& [hs, expr] : fieldCallbackExpr_) fieldCallbackVar_[hs] = typeofVariable(expr);
  DeclResult decls = runDeclProbe(dir_, headers, typeofs_);
  if (!decls.headerError.empty()) return decls.headerError;
  nameTags(decls.decls);
  // The widths of the enums the declarations name, as gcc gives them.
  std::map<std::string, size_t> enumQuestions;
  for (const auto& [name, cType] : decls.decls.enumTypes()) enumQuestions[name] = ask(cType);
  const LayoutResult layout = runLayoutProbe(dir_, headers, questions_);
  if (!layout.headerError.empty()) return layout.headerError;
  std::map<std::string, int64_t> enumSizes;
  for (const auto& [name, question] : enumQuestions)
    if (layout.answers[question].error.empty()) enumSizes[name] = layout.answers[question].size;
  decls.decls.setEnumSizes(std::move(enumSizes));
  checkLayout(layout, decls);
  checkCalls(decls);
  checkSignals();
  return "";
}

// ---- The cases ----------------------------------------------------------------

// What one namespace's sweep found.
struct SweepReport {
  std::string refusal;  // corvane's message, when it refuses the namespace
  std::string error;    // any other exception that ended the sweep
  std::string skip;     // why the headers could not be compared
  std::vector<Failure> failures;
  std::vector<std::string> notes;  // what the headers changed, then what was listed
  std::vector<size_t> counts;      // fields, sizes, imports, callbacks, signals compared
};

// Loads and generates the namespace once, as `corvane generate` does, and
// sweeps it, with its probes in the folder `probes` below the test's.
SweepReport sweepReport(const std::string& ns, const std::string& version, const std::string& probes) {
  SweepReport report;
  try {
    const setup::LoadedBinding loaded = setup::loadBinding(ns, version, false, inheritedOverrides());
    const codegen::ModuleInfo tree =
        setup::genLoadedBinding(loaded, ns, version, "gi-" + util::toLowerFull(ns), version, false);
    std::vector<std::string> packages = loaded.packages;
    packages.insert(packages.end(), loaded.dependencyPackages.begin(), loaded.dependencyPackages.end());
    auto sortUnique = [](std::vector<std::string>& v) {
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    sortUnique(packages);
    for (std::string& p : packages) {
      for (const PackageRename& r : packageRenames()) {
        if (p != r.girName) continue;
        p = r.installedName;
        report.notes.push_back("package " + r.girName + " read as " + r.installedName + " (" + r.reason + ")");
      }
    }
    sortUnique(packages);
    const std::optional<std::string> girPath = gir::findGirFile(ns, version, gir::girSearchPath({}));
    if (!girPath) {
      report.error = "no GIR file";
      return report;
    }
    HeaderChanges changes;
    for (const HeaderAddition& a : headerAdditions()) {
      if (a.ns != ns && a.ns != ns + "-" + version) continue;
      const HeaderChanges& c = a.changes;
      changes.defines.insert(changes.defines.end(), c.defines.begin(), c.defines.end());
      changes.includes.insert(changes.includes.end(), c.includes.begin(), c.includes.end());
      changes.dropIncludes.insert(changes.dropIncludes.end(), c.dropIncludes.begin(), c.dropIncludes.end());
      changes.folders.insert(changes.folders.end(), c.folders.begin(), c.folders.end());
      changes.packages.insert(changes.packages.end(), c.packages.begin(), c.packages.end());
      std::string what = "headers changed:";
      for (const std::string& d : c.defines) what += " #define " + d;
      for (const std::string& i : c.includes) what += " #include <" + i + ">";
      for (const std::string& i : c.dropIncludes) what += " without the c:include <" + i + ">";
      for (const std::string& f : c.folders) what += " -I" + f;
      for (const std::string& p : c.packages) what += " package " + p;
      report.notes.push_back(what + " (" + a.reason + ")");
    }
    const Headers headers = namespaceHeaders(*girPath, packages, changes);

    const std::string dir = std::string(CORVANE_TEST_BINARY_DIR) + "/c_check/" + probes;
    Sweep sweep(ns, version, dir, loaded, tree);
    report.skip = sweep.run(headers);
    report.failures = std::move(sweep.failures);
    report.notes.insert(report.notes.end(), sweep.notes.begin(), sweep.notes.end());
    report.counts = {sweep.fieldsCompared, sweep.sizesCompared, sweep.importsCompared, sweep.callbacksCompared,
                     sweep.signalsCompared};
  } catch (const util::FatalError& e) {
    report.refusal = e.text();
  } catch (const std::exception& e) {
    report.error = e.what();
  }
  return report;
}

// The report crosses from the sweep's process to the test's as framed
// texts: a tag, the length in decimal, ':' and the bytes.
void putText(std::string& out, char tag, const std::string& text) {
  out += tag;
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

std::string encodeReport(const SweepReport& r) {
  std::string out;
  putText(out, 'R', r.refusal);
  putText(out, 'E', r.error);
  putText(out, 'K', r.skip);
  for (const Failure& f : r.failures) {
    putText(out, 'C', std::to_string(static_cast<int>(f.check)));
    putText(out, 'S', f.subject);
    putText(out, 'F', f.message);
  }
  for (const std::string& n : r.notes) putText(out, 'N', n);
  for (size_t c : r.counts) putText(out, 'Q', std::to_string(c));
  return out;
}

// The report, or nothing when the text is cut short or malformed.
std::optional<SweepReport> decodeReport(const std::string& in) {
  SweepReport r;
  Failure failure{};
  for (size_t at = 0; at < in.size();) {
    const char tag = in[at];
    const size_t colon = in.find(':', at);
    if (colon == std::string::npos || colon == at + 1) return std::nullopt;
    size_t length = 0;
    for (size_t i = at + 1; i < colon; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(in[i]))) return std::nullopt;
      length = length * 10 + static_cast<size_t>(in[i] - '0');
    }
    if (in.size() - colon - 1 < length) return std::nullopt;
    std::string text = in.substr(colon + 1, length);
    at = colon + 1 + length;
    switch (tag) {
      case 'R': r.refusal = std::move(text); break;
      case 'E': r.error = std::move(text); break;
      case 'K': r.skip = std::move(text); break;
      case 'C': failure.check = static_cast<Check>(std::stoi(text)); break;
      case 'S': failure.subject = std::move(text); break;
      case 'F':
        failure.message = std::move(text);
        r.failures.push_back(failure);
        break;
      case 'N': r.notes.push_back(std::move(text)); break;
      case 'Q': r.counts.push_back(std::stoul(text)); break;
      default: return std::nullopt;
    }
  }
  const bool ended = !r.refusal.empty() || !r.error.empty() || !r.skip.empty();
  if (!ended && r.counts.size() != 5) return std::nullopt;
  return r;
}

// Each namespace is swept in a child of the test process, which itself loads
// nothing: what one namespace leaves in a process (typelibs loaded into the
// process-wide repository, another version of a namespace, the libraries
// its typelibs open, some of which abort beside others, as libsoup 2 and 3
// do) never reaches the sweep of another, so that a run over several
// namespaces gives each the verdict it gets alone. The child reports
// through a pipe; an end by a signal or an exit is a failure of its own.
std::string statusText(int status) {
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "exited with status " + std::to_string(WEXITSTATUS(status)) + " before it reported";
}

SweepReport sweepApart(const std::string& ns, const std::string& version, const std::string& probes) {
  std::cout.flush();
  std::fflush(nullptr);
  int fds[2];
  if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    close(fds[0]);
    const std::string out = encodeReport(sweepReport(ns, version, probes));
    for (size_t at = 0; at < out.size();) {
      const ssize_t n = write(fds[1], out.data() + at, out.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(3);
      at += static_cast<size_t>(n);
    }
    std::cout.flush();
    std::fflush(nullptr);
    _exit(0);
  }
  close(fds[1]);
  std::string in;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    in.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::optional<SweepReport> report;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) report = decodeReport(in);
  if (!report) {
    report.emplace();
    report->error = "the sweep's process " + statusText(status) + " (its output is above)";
  }
  return *report;
}

// The first line of a fatal error's text, without the colour codes of an
// internal error's: the one line a refusal prints first.
std::string refusalLine(const std::string& text) {
  std::string line;
  for (size_t i = 0; i < text.size() && text[i] != '\n'; ++i) {
    if (text[i] == '\x1b') {
      while (i < text.size() && text[i] != 'm') ++i;
      continue;
    }
    line += text[i];
  }
  return line;
}

// Sweeps the namespace and reports: a failure per disagreement but the known
// exceptions, corvane's message when it refuses the namespace. The probes
// are kept in the folder NAMESPACE-VERSION, or another that `probes` names
// for a test that may run beside the one sweeping the namespace; `listed`,
// when given, receives what the sweep listed.
void sweepNamespace(const std::string& ns, const std::string& version, const std::string& probes = "",
                    std::vector<std::string>* listed = nullptr) {
  const SweepReport report = sweepApart(ns, version, probes.empty() ? ns + "-" + version : probes);
  if (listed) *listed = report.notes;
  const std::string nsv = ns + "-" + version;
  if (!report.refusal.empty()) {
    ADD_FAILURE() << nsv << ": corvane refuses the namespace: " << refusalLine(report.refusal);
    return;
  }
  if (!report.error.empty()) {
    ADD_FAILURE() << nsv << ": " << report.error;
    return;
  }
  if (!report.skip.empty()) GTEST_SKIP() << nsv << " skipped: " << report.skip;

  std::set<std::string> excepted;
  for (const Failure& f : report.failures) {
    bool known = false;
    for (const KnownException& e : knownExceptions()) {
      if (e.ns == ns && e.check == f.check && e.subject == f.subject) {
        known = true;
        excepted.insert(e.subject);
      }
    }
    if (known)
      std::cout << "[ excepted ] " << f.message << "\n";
    else
      ADD_FAILURE() << f.message;
  }
  for (const KnownException& e : knownExceptions())
    if (e.ns == ns && !excepted.count(e.subject))
      ADD_FAILURE() << nsv << ": the known exception " << e.subject << " (" << e.reason
                    << ") no longer fails: remove it from the list";
  for (const KnownException& e : knownExceptions())
    if (e.ns == ns && excepted.count(e.subject)) std::cout << "[ exception] " << e.subject << ": " << e.reason << "\n";
  const std::vector<size_t>& c = report.counts;
  std::cout << "[ compared ] " << nsv << ": " << c[0] << " field accesses, " << c[1] << " sizes, " << c[2]
            << " foreign imports, " << c[3] << " callback types, " << c[4] << " signal handler types; "
            << report.failures.size() << " disagreements\n";
  for (const std::string& n : report.notes) std::cout << "[  listed  ] " << nsv << ": " << n << "\n";
}

class CSweep : public ::testing::TestWithParam<NsCase> {};

TEST_P(CSweep, GeneratedCodeAgreesWithTheCCompiler) { sweepNamespace(GetParam().ns, GetParam().version); }

INSTANTIATE_TEST_SUITE_P(Installed, CSweep, ::testing::ValuesIn(installedNamespaces()));

// The crafted namespaces, built with the tests: their typelibs name the
// shared library by its absolute path, and a pkg-config file gives the
// header.
void useCraftedNamespaces() {
  setenv("CORVANE_TYPELIB_SEARCH_PATH", CORVANE_CHECK_TYPELIB_DIR, 1);
  setenv("CORVANE_GIR_SEARCH_PATH", CORVANE_CHECK_GIR_DIR, 1);
  const char* pkgPath = std::getenv("PKG_CONFIG_PATH");
  setenv("PKG_CONFIG_PATH",
         (std::string(CORVANE_CHECK_PKGCONFIG_DIR) + (pkgPath && *pkgPath ? std::string(":") + pkgPath : "")).c_str(),
         1);
}

TEST(CSweepFixture, CorvanecheckAgreesWithTheCCompiler) {
  useCraftedNamespaces();
  std::vector<std::string> listed;
  sweepNamespace("Corvanecheck", "1.0", "", &listed);
  // A record whose code writes no size is listed, not compared: only those
  // whose C layout the bindings cannot know (a struct that no GIR declares,
  // a record without fields, arrays whose size the GIR does not give) may
  // be among them.
  std::vector<std::string> unsized;
  for (const std::string& n : listed)
    if (n.ends_with("so the code writes no size") || n.ends_with("the code writes no size of its record"))
      unsized.push_back(n.substr(0, n.find(':')));
  EXPECT_EQ(unsized, (std::vector<std::string>{"Flexible", "HandleHolder", "KeyBlock", "SizeAssert", "Timed"}));
}

// As a run of the test program over several namespaces: a namespace that
// corvane refuses fails with corvane's message, and nothing a sweep loads
// stays in the test's own process to change the verdict on the next one.
TEST(CSweepFixture, SweepsInOneRunGiveTheirOwnVerdicts) {
  useCraftedNamespaces();
  // Namespaces that tests before this one loaded into the process may stay
  // there (a batch run shares them); the sweeps add none.
  const auto loadedNow = [] {
    std::vector<std::string> names;
    gchar** loaded = g_irepository_get_loaded_namespaces(nullptr);
    for (gchar** n = loaded; *n != nullptr; ++n) names.emplace_back(*n);
    g_strfreev(loaded);
    return names;
  };
  const std::vector<std::string> before = loadedNow();
  EXPECT_NONFATAL_FAILURE(sweepNamespace("Corvanerefused", "1.0"),
                          "Corvanerefused-1.0: corvane refuses the namespace: Parse error: Error when parsing "
                          "\"function [keys] / return-value / type [GLib.SList]\": Unexpected \"none\" type.");
  sweepNamespace("Corvanecheck", "1.0", "Corvanecheck-1.0-in-one-run");
  EXPECT_EQ(loadedNow(), before) << "a sweep loaded a typelib into the test process";
}

}  // namespace
}  // namespace corvane::c_check
