# Who the program is to a desktop: the id that names its desktop entry, its AppStream metainfo and
# its icon and that is its app id on Wayland, its maker's name (on the splash and in the
# metainfo), and the sizes of the window icon it carries (data/icons/, rendered by
# tools/icons.cmake). The code, the data files and the tests take them from here; the legal texts
# (LICENSE, debian/copyright) name the maker in their own words.
set(APP_ID org.tarnwold.Vespergild)
set(MAKER Tarnwold)
set(ICON_SIZES 16 24 32 48 64 128)
