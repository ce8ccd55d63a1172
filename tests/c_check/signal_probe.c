/* Prints the signals of every object and interface type of a namespace's
 * typelib as g_signal_query describes them, for the C check of the generated
 * signal handler types.
 *
 * Usage: corvane_signal_probe NAMESPACE VERSION [FIRST]
 * Types are taken in typelib order from index FIRST (default 0). For each:
 *   "type INDEX NAME" before its class is initialised,
 *   "signal NAME SIGNAL RESULT PARAM..." for each of its own signals,
 *   "skip NAME REASON" when it has no GType,
 *   "end INDEX" after it; then "done". Classes: v (void), i8, i32, i64, f,
 * d, p (pointer). Output is flushed after every type, so that a class whose
 * initialisation ends the process shows which type it was, and the caller
 * can go on after it. */
#include <girepository.h>
#include <glib-object.h>
#include <stdio.h>
#include <stdlib.h>

static const char *type_class(GType type) {
  type &= ~G_SIGNAL_TYPE_STATIC_SCOPE;
  if (type == G_TYPE_GTYPE) return "i64";
  switch (G_TYPE_FUNDAMENTAL(type)) {
    case G_TYPE_NONE:
      return "v";
    case G_TYPE_CHAR:
    case G_TYPE_UCHAR:
      return "i8";
    case G_TYPE_BOOLEAN:
    case G_TYPE_INT:
    case G_TYPE_UINT:
    case G_TYPE_ENUM:
    case G_TYPE_FLAGS:
      return "i32";
    case G_TYPE_LONG:
    case G_TYPE_ULONG:
    case G_TYPE_INT64:
    case G_TYPE_UINT64:
      return "i64";
    case G_TYPE_FLOAT:
      return "f";
    case G_TYPE_DOUBLE:
      return "d";
    default:
      return "p";
  }
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s NAMESPACE VERSION [FIRST]\n", argv[0]);
    return 2;
  }
  const int first = argc > 3 ? atoi(argv[3]) : 0;
  GError *error = NULL;
  if (!g_irepository_require(NULL, argv[1], argv[2], 0, &error)) {
    fprintf(stderr, "%s\n", error->message);
    return 1;
  }
  const int n = g_irepository_get_n_infos(NULL, argv[1]);
  for (int i = first; i < n; ++i) {
    GIBaseInfo *info = g_irepository_get_info(NULL, argv[1], i);
    const GIInfoType kind = g_base_info_get_type(info);
    if (kind != GI_INFO_TYPE_OBJECT && kind != GI_INFO_TYPE_INTERFACE) {
      g_base_info_unref(info);
      continue;
    }
    const char *name = g_base_info_get_name(info);
    printf("type %d %s\n", i, name);
    fflush(stdout);
    const GType type = g_registered_type_info_get_g_type((GIRegisteredTypeInfo *)info);
    if (type == G_TYPE_NONE || type == G_TYPE_INVALID) {
      printf("skip %s it has no GType\n", name);
    } else {
      gpointer klass = G_TYPE_IS_INTERFACE(type) ? g_type_default_interface_ref(type) : g_type_class_ref(type);
      guint count = 0;
      guint *ids = g_signal_list_ids(type, &count);
      for (guint s = 0; s < count; ++s) {
        GSignalQuery q;
        g_signal_query(ids[s], &q);
        printf("signal %s %s %s", name, q.signal_name, type_class(q.return_type));
        for (guint p = 0; p < q.n_params; ++p) printf(" %s", type_class(q.param_types[p]));
        printf("\n");
      }
      g_free(ids);
      (void)klass;
    }
    printf("end %d\n", i);
    fflush(stdout);
    g_base_info_unref(info);
  }
  printf("done\n");
  return 0;
}
