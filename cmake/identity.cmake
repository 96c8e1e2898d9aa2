# Who the program is to a desktop: the id that names its desktop entry, its AppStream metainfo and
# its icon and that is its app id on Wayland, and the sizes of the window icon it carries
# (data/icons/, rendered by tools/icons.cmake). The code and the data files take both from here.
set(APP_ID org.tarnwold.Vespergild)
set(ICON_SIZES 16 24 32 48 64 128)
