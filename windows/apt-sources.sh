# The machine's own package sources, as source-package lines: the archive Qt's source is
# fetched from is the one (mirror, proxy, local copy) the installed packages came from.
# Source it, then:
#   morvane_deb_src_lines FILE...   prints a one-line "deb-src" entry for each "deb" (or
#                                   "deb-src") entry of the files, in apt's one-line format
#                                   (*.list) or its deb822 format (*.sources), with their
#                                   options
#   morvane_machine_sources         the machine's sources files, in the order apt reads them

morvane_machine_sources() {
  local dir=${MORVANE_APT_ETC:-/etc/apt} file
  [ -f "$dir/sources.list" ] && printf '%s\n' "$dir/sources.list"
  for file in "$dir"/sources.list.d/*.list "$dir"/sources.list.d/*.sources; do
    [ -f "$file" ] && printf '%s\n' "$file"
  done
  return 0
}

morvane_deb_src_lines() {
  local file
  for file in "$@"; do
    case $file in
      *.sources) morvane_deb822_to_deb_src <"$file" ;;
      *) morvane_one_line_to_deb_src <"$file" ;;
    esac
  done | awk '!seen[$0]++'
}

# "deb [options] URI SUITE [COMPONENT...]" becomes the same with deb-src.
morvane_one_line_to_deb_src() {
  sed -e 's/#.*//' | awk '
    $1 != "deb" && $1 != "deb-src" { next }
    {
      rest = $0
      sub(/^[ \t]*deb(-src)?[ \t]+/, "", rest)
      options = ""
      if (substr(rest, 1, 1) == "[") {
        end = index(rest, "]")
        if (end == 0) next
        options = substr(rest, 2, end - 2)
        rest = substr(rest, end + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", options)
        gsub(/[ \t]+/, " ", options)
      }
      gsub(/^[ \t]+|[ \t]+$/, "", rest)
      gsub(/[ \t]+/, " ", rest)
      if (rest == "") next
      print "deb-src " (options == "" ? "" : "[" options "] ") rest
    }'
}

# A deb822 stanza whose Types include deb or deb-src (and that is not Enabled: no) becomes
# one line per URI and suite. Its other fields are options: Signed-By: x becomes signed-by=x, a list
# of values a comma-separated one. A key written into the stanza itself (an armoured key
# block as the Signed-By) has no one-line form and is left out; apt then checks the archive's
# signature with the keys it trusts (/etc/apt/trusted.gpg.d).
morvane_deb822_to_deb_src() {
  awk '
    function flush(   n_uris, n_suites, i, j, option_text, name, value) {
      if (types ~ /(^| )deb(-src)?( |$)/ && tolower(enabled) != "no" && uris != "" && suites != "") {
        option_text = ""
        for (i = 1; i <= n_options; i++) {
          name = option_names[i]
          value = option_values[name]
          if (value == "" || multi_line[name]) continue
          gsub(/ /, ",", value)
          option_text = option_text (option_text == "" ? "" : " ") one_line_name(name) "=" value
        }
        if (option_text != "") option_text = "[" option_text "] "
        n_uris = split(uris, uri_list, " ")
        n_suites = split(suites, suite_list, " ")
        for (i = 1; i <= n_uris; i++)
          for (j = 1; j <= n_suites; j++)
            print "deb-src " option_text uri_list[i] " " suite_list[j] (components == "" ? "" : " " components)
      }
      types = uris = suites = components = enabled = field = ""
      n_options = 0
      split("", option_values); split("", option_names); split("", multi_line)
    }
    function one_line_name(name) {
      if (name == "architectures") return "arch"
      if (name == "languages") return "lang"
      if (name == "targets") return "target"
      return name
    }
    function squeeze(text) {
      gsub(/^[ \t]+|[ \t]+$/, "", text)
      gsub(/[ \t]+/, " ", text)
      return text
    }
    function keep(name, value) {
      if (name == "types") types = value
      else if (name == "uris") uris = value
      else if (name == "suites") suites = value
      else if (name == "components") components = value
      else if (name == "enabled") enabled = value
      else {
        if (!(name in option_values)) option_names[++n_options] = name
        option_values[name] = value
      }
    }
    BEGIN { flush() }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ {
      # A continuation: more values of the field above, or (an inline key) lines of text.
      if (field == "" || multi_line[field]) next
      if ($0 ~ /-----BEGIN PGP/) { multi_line[field] = 1; next }
      current = squeeze(current " " $0)
      keep(field, current)
      next
    }
    {
      colon = index($0, ":")
      if (colon == 0) next
      field = tolower(substr($0, 1, colon - 1))
      current = squeeze(substr($0, colon + 1))
      keep(field, current)
    }
    END { flush() }'
}
