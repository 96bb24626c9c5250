# The expected conversion of the desktop tests, worked out without the program's code: tr
# and sed from the pair list below. Sourced by a test after desktop_lib.sh; it sets
# `direction` (0 ".cat to .fxi", 1 ".fxi to .cat") before calling convert_codes.

# The pairs of .cat and .fxi codes that stand for the same symbol, as .cat:.fxi.
PAIRS=(
  94:168 128:200 129:201 130:153 131:171 132:188 134:156 135:222
  136:172 137:137 138:234 139:235 140:152 141:237 142:238 143:239
  147:196 148:223 150:206 152:143 154:208 155:141 157:135 159:136
  160:181 161:187 162:140 163:169 164:185 165:134 166:161 167:162
  168:163 172:225 174:224 175:226 176:184 178:194 179:195 180:203
  181:204 184:191 187:221 192:210 193:211 194:212 195:213 196:214
  197:215 198:216 199:217 200:218 201:219 202:220 204:160 208:205
  210:180 213:164 215:165 217:175 218:148 219:202 220:245 222:244
  223:132 226:139 227:150 238:227 241:228 242:229 243:230 244:231
  245:232 246:233 252:155 253:197
)
[ "${#PAIRS[@]}" -eq 76 ] || fail "the pair list of the tests is damaged"

octal() { printf '\\%03o' "$1"; }

CAT_SET='' FXI_SET=''
for pair in "${PAIRS[@]}"; do
  CAT_SET+=$(octal "${pair%:*}")
  FXI_SET+=$(octal "${pair#*:}")
done

# Bytes with the given codes.
codes() {
  local code
  for code in "$@"; do printf "$(octal "$code")"; done
}

# Codes (bytes) on stdin to the converted codes, byte by byte whatever the locale.
convert_codes() {
  if [ "$direction" -eq 0 ]; then
    # Code 0 and the 183 of .cat text emit nothing; the pairs map .cat to .fxi.
    LC_ALL=C tr -d '\000\267' | LC_ALL=C tr "$CAT_SET" "$FXI_SET"
  else
    # .cat text carries a 183 in front of every carriage return.
    LC_ALL=C tr -d '\000' | LC_ALL=C sed 's/\r/\xb7\r/g' | LC_ALL=C tr "$FXI_SET" "$CAT_SET"
  fi
}

# A slip in the expectations would make the comparisons of a test meaningless.
spot_check() {
  [ "$(codes $1 | convert_codes | od -An -tu1 | xargs)" = "$2" ] ||
    fail "the tests' own conversion is wrong for $1"
}
check_conversion() {
  if [ "$direction" -eq 0 ]; then
    spot_check "94 183 132 188 0 13 10" "168 188 188 13 10"
  else
    spot_check "94 168 13 188 0 10" "94 94 183 13 132 10"
  fi
}
