// The data of the named colour maps: the ColorBrewer schemes (Cynthia A.
// Brewer, Pennsylvania State University), and the tables of Viridis, Magma,
// Inferno and Plasma (Stéfan van der Walt and Nathaniel Smith), Cividis
// (Jamie R. Nuñez, Christopher R. Anderton and Ryan S. Renslow) and Turbo
// (Anton Mikhailov) as their authors published them, rounded to 8 bits.

#include "color-gradient/preset-data.h"

namespace color_gradient {

// Looks up a scheme with few colours and returns it as one run of hex digits, with no prefix,
// separator or count. At six digits for an 8-bit colour, the length alone tells how many there
// are: 54 characters make nine colours and 66 make eleven, so a reader has to divide by six
// instead of assuming a fixed number. The view points into a string literal, which lives as long
// as the program, so nothing is allocated and the caller has nothing to free. A preset without a
// case gives an empty view.
std::string_view brewer_scheme(Preset preset) {
  switch (preset) {
    case Preset::Blues:
      // Colours are told apart by position alone. One digit too many or too few still compiles,
      // but shifts the boundary of every colour after it, so check that the length is still a
      // multiple of six after an edit.
      return "f7fbffdeebf7c6dbef9ecae16baed64292c62171b508519c08306b";
    case Preset::BrBg:
      // One of the longer tables. Eleven colours have a single middle one, the sixth, with five on
      // each side; adding or removing one colour would move that middle. The nine-colour tables
      // have their middle at the fifth.
      return "5430058c510abf812ddfc27df6e8c3f5f5f5c7eae580cdc135978f01665e003c30";
    case Preset::BuGn:
      return "f7fcfde5f5f9ccece699d8c966c2a441ae76238b45006d2c00441b";
    case Preset::BuPu:
      return "f7fcfde0ecf4bfd3e69ebcda8c96c68c6bb188419d810f7c4d004b";
    // The cases follow the order of the enum but leave gaps. Between BuPu and this one the enum
    // also has Cividis, which colour_table holds, and Cool and CubeHelixDefault, which neither
    // function holds.
    case Preset::GnBu:
      return "f7fcf0e0f3dbccebc5a8ddb57bccc44eb3d32b8cbe0868ac084081";
    case Preset::Greens:
      return "f7fcf5e5f5e0c7e9c0a1d99b74c47641ab5d238b45006d2c00441b";
    case Preset::Greys:
      return "fffffff0f0f0d9d9d9bdbdbd969696737373525252252525000000";
    // OrRd comes before Oranges because the enum sorts by character code, where capitals precede
    // small letters. PuRd before Purples and RdYlGn before Reds follow the same rule. Keep to it
    // when adding a name, so that the two lists can be compared side by side.
    case Preset::OrRd:
      return "fff7ecfee8c8fdd49efdbb84fc8d59ef6548d7301fb300007f0000";
    case Preset::Oranges:
      return "fff5ebfee6cefdd0a2fdae6bfd8d3cf16913d94801a636037f2704";
    case Preset::PiYg:
      return "8e0152c51b7dde77aef1b6dafde0eff7f7f7e6f5d0b8e1867fbc414d9221276419";
    case Preset::PrGn:
      return "40004b762a839970abc2a5cfe7d4e8f7f7f7d9f0d3a6dba05aae611b783700441b";
    case Preset::PuBu:
      return "fff7fbece7f2d0d1e6a6bddb74a9cf3690c00570b0045a8d023858";
    case Preset::PuBuGn:
      return "fff7fbece2f0d0d1e6a6bddb67a9cf3690c002818a016c59014636";
    case Preset::PuOr:
      return "7f3b08b35806e08214fdb863fee0b6f7f7f7d8daebb2abd28073ac5427882d004b";
    case Preset::PuRd:
      return "f7f4f9e7e1efd4b9dac994c7df65b0e7298ace125698004367001f";
    case Preset::Purples:
      return "fcfbfdefedf5dadaebbcbddc9e9ac8807dba6a51a354278f3f007d";
    case Preset::RdBu:
      return "67001fb2182bd6604df4a582fddbc7f7f7f7d1e5f092c5de4393c32166ac053061";
    // The first five colours are the same as those of RdBu, 30 characters in all; the tables part
    // at the middle one. The halves are stored twice and not shared, so a correction to one has to
    // be repeated in the other.
    case Preset::RdGy:
      return "67001fb2182bd6604df4a582fddbc7ffffffe0e0e0bababa8787874d4d4d1a1a1a";
    case Preset::RdPu:
      return "fff7f3fde0ddfcc5c0fa9fb5f768a1dd3497ae017e7a017749006a";
    case Preset::RdYlBu:
      return "a50026d73027f46d43fdae61fee090ffffbfe0f3f8abd9e974add14575b4313695";
    // Starts with the same four colours as RdYlBu and differs from the fifth on, apart from the
    // sixth, which is the same again. Spectral in turn repeats the third to sixth colours found
    // here. Such runs make it easy to paste into the wrong row, so go by the case label and not by
    // the look of the digits.
    case Preset::RdYlGn:
      return "a50026d73027f46d43fdae61fee08bffffbfd9ef8ba6d96a66bd631a9850006837";
    case Preset::Reds:
      return "fff5f0fee0d2fcbba1fc9272fb6a4aef3b2ccb181da50f1567000d";
    case Preset::Spectral:
      return "9e0142d53e4ff46d43fdae61fee08bffffbfe6f598abdda466c2a53288bd5e4fa2";
    case Preset::YlGn:
      return "ffffe5f7fcb9d9f0a3addd8e78c67941ab5d238443006837004529";
    case Preset::YlGnBu:
      return "ffffd9edf8b1c7e9b47fcdbb41b6c41d91c0225ea8253494081d58";
    case Preset::YlOrBr:
      return "ffffe5fff7bcfee391fec44ffe9929ec7014cc4c02993404662506";
    case Preset::YlOrRd:
      return "ffffccffeda0fed976feb24cfd8d3cfc4e2ae31a1cbd0026800026";
    // Eleven presets end up here: the six that colour_table holds, and Cool, CubeHelixDefault,
    // Rainbow, Sinebow and Warm, which have no table in either function. Because a default exists,
    // compilers that warn about unhandled enumerators usually stay quiet, so a new scheme added to
    // the enum but not here shows up only as an empty result at run time.
    default:
      // A default-made view has size 0 and a null data pointer, so test it with empty() and don't
      // hand data() to code that expects a C string.
      return {};
  }
}

// Looks up a finely sampled map, in the same digit format and with the same lifetime as the
// schemes above. Here the tables all have one length: 1536 characters, or 256 colours. No preset
// has a case in both functions, so a caller may ask them in either order and take whichever result
// is not empty. Both being empty is possible as well and has to be handled, as for Rainbow.
std::string_view colour_table(Preset preset) {
  switch (preset) {
    case Preset::Viridis:
      // The compiler joins adjacent literals into one string, so the line breaks have no meaning
      // and add no characters. They also fall inside colours: a long piece has 85 characters,
      // which is 14 colours and one digit, and the 5 characters of the next piece complete the
      // fifteenth. Never move, drop or reorder a single piece; a long and a short one belong
      // together.
      return "44015444025645045745055946075a46085c460a5d460b5e470d60470e614710634711644713654814674"
             "81668"
             "48176948186a481a6c481b6d481c6e481d6f481f704820714821734823744824754825764826774828784"
             "82979"
             "472a7a472c7a472d7b472e7c472f7d46307e46327e46337f463480453581453781453882443983443a834"
             "43b84"
             "433d84433e85423f854240864241864142874144874045884046883f47883f48893e49893e4a893e4c8a3"
             "d4d8a"
             "3d4e8a3c4f8a3c508b3b518b3b528b3a538b3a548c39558c39568c38588c38598c375a8c375b8d365c8d3"
             "65d8d"
             "355e8d355f8d34608d34618d33628d33638d32648e32658e31668e31678e31688e30698e306a8e2f6b8e2"
             "f6c8e"
             "2e6d8e2e6e8e2e6f8e2d708e2d718e2c718e2c728e2c738e2b748e2b758e2a768e2a778e2a788e29798e2"
             "97a8e"
             "297b8e287c8e287d8e277e8e277f8e27808e26818e26828e26828e25838e25848e25858e24868e24878e2"
             "3888e"
             "23898e238a8d228b8d228c8d228d8d218e8d218f8d21908d21918c20928c20928c20938c1f948c1f958b1"
             "f968b"
             "1f978b1f988b1f998a1f9a8a1e9b8a1e9c891e9d891f9e891f9f881fa0881fa1881fa1871fa28720a3862"
             "0a486"
             "21a58521a68522a78522a88423a98324aa8325ab8225ac8226ad8127ad8128ae8029af7f2ab07f2cb17e2"
             "db27d"
             "2eb37c2fb47c31b57b32b67a34b67935b77937b87838b9773aba763bbb753dbc743fbc7340bd7242be714"
             "4bf70"
             "46c06f48c16e4ac16d4cc26c4ec36b50c46a52c56954c56856c66758c7655ac8645cc8635ec96260ca606"
             "3cb5f"
             "65cb5e67cc5c69cd5b6ccd5a6ece5870cf5773d05675d05477d1537ad1517cd2507fd34e81d34d84d44b8"
             "6d549"
             "89d5488bd6468ed64590d74393d74195d84098d83e9bd93c9dd93ba0da39a2da37a5db36a8db34aadc32a"
             "ddc30"
             "b0dd2fb2dd2db5de2bb8de29bade28bddf26c0df25c2df23c5e021c8e020cae11fcde11dd0e11cd2e21bd"
             "5e21a"
             "d8e219dae319dde318dfe318e2e418e5e419e7e419eae51aece51befe51cf1e51df4e61ef6e620f8e621f"
             "be723"
             "fde725";
    case Preset::Magma:
      // To find a colour in the source, count from 0 and divide by 15, the number of colours in a
      // long and short piece together. Colour 100 is 6 * 15 + 10, so it starts 60 characters into
      // the seventh pair. The seventeen pairs cover colours 0 to 254, and the lone piece of six
      // digits at the end is colour 255.
      return "00000401000501010601010802010902020b02020d03030f03031204041405041606051806051a07061c0"
             "8071e"
             "0907200a08220b09240c09260d0a290e0b2b100b2d110c2f120d31130d34140e36150e38160f3b180f3d1"
             "9103f"
             "1a10421c10441d11471e114920114b21114e22115024125325125527125829115a2a115c2c115f2d11612"
             "f1163"
             "31116533106734106936106b38106c390f6e3b0f703d0f713f0f72400f74420f75440f764510774710784"
             "91078"
             "4a10794c117a4e117b4f127b51127c52137c54137d56147d57157e59157e5a167e5c167f5d177f5f187f6"
             "01880"
             "621980641a80651a80671b80681c816a1c816b1d816d1d816e1e81701f81721f817320817521817621817"
             "82281"
             "7922827b23827c23827e24828025828125818326818426818627818827818928818b29818c29818e2a819"
             "02a81"
             "912b81932b80942c80962c80982d80992d809b2e7f9c2e7f9e2f7fa02f7fa1307ea3307ea5317ea6317da"
             "8327d"
             "aa337dab337cad347cae347bb0357bb2357bb3367ab5367ab73779b83779ba3878bc3978bd3977bf3a77c"
             "03a76"
             "c23b75c43c75c53c74c73d73c83e73ca3e72cc3f71cd4071cf4070d0416fd2426fd3436ed5446dd6456cd"
             "8456c"
             "d9466bdb476adc4869de4968df4a68e04c67e24d66e34e65e44f64e55064e75263e85362e95462ea5661e"
             "b5760"
             "ec5860ed5a5fee5b5eef5d5ef05f5ef1605df2625df2645cf3655cf4675cf4695cf56b5cf66c5cf66e5cf"
             "7705c"
             "f7725cf8745cf8765cf9785df9795df97b5dfa7d5efa7f5efa815ffb835ffb8560fb8761fc8961fc8a62f"
             "c8c63"
             "fc8e64fc9065fd9266fd9467fd9668fd9869fd9a6afd9b6bfe9d6cfe9f6dfea16efea36ffea571fea772f"
             "ea973"
             "feaa74feac76feae77feb078feb27afeb47bfeb67cfeb77efeb97ffebb81febd82febf84fec185fec287f"
             "ec488"
             "fec68afec88cfeca8dfecc8ffecd90fecf92fed194fed395fed597fed799fed89afdda9cfddc9efddea0f"
             "de0a1"
             "fde2a3fde3a5fde5a7fde7a9fde9aafdebacfcecaefceeb0fcf0b2fcf2b4fcf4b6fcf6b8fcf7b9fcf9bbf"
             "cfbbd"
             "fcfdbf";
    case Preset::Inferno:
      // The first four colours equal those of Magma, and the tables separate at the fifth. The
      // opening digits are therefore not enough to tell which of the two a copied block belongs
      // to.
      return "00000401000501010601010802010a02020c02020e03021004031204031405041706041907051b08051d0"
             "9061f"
             "0a07220b07240c08260d08290e092b10092d110a30120a32140b34150b37160b39180c3c190c3e1b0c411"
             "c0c43"
             "1e0c451f0c48210c4a230c4c240c4f260c51280b53290b552b0b572d0b592f0a5b310a5c320a5e340a5f3"
             "60961"
             "3809623909633b09643d09653e0966400a67420a68440a68450a69470b6a490b6a4a0c6b4c0c6b4d0d6c4"
             "f0d6c"
             "510e6c520e6d540f6d550f6d57106e59106e5a116e5c126e5d126e5f136e61136e62146e64156e65156e6"
             "7166e"
             "69166e6a176e6c186e6d186e6f196e71196e721a6e741a6e751b6e771c6d781c6d7a1d6d7c1d6d7d1e6d7"
             "f1e6c"
             "801f6c82206c84206b85216b87216b88226a8a226a8c23698d23698f24699025689225689326679526679"
             "72766"
             "9827669a28659b29649d29649f2a63a02a63a22b62a32c61a52c60a62d60a82e5fa92e5eab2f5ead305da"
             "e305c"
             "b0315bb1325ab3325ab43359b63458b73557b93556ba3655bc3754bd3853bf3952c03a51c13a50c33b4fc"
             "43c4e"
             "c63d4dc73e4cc83f4bca404acb4149cc4248ce4347cf4446d04545d24644d34743d44842d54a41d74b3fd"
             "84c3e"
             "d94d3dda4e3cdb503bdd513ade5238df5337e05536e15635e25734e35933e45a31e55c30e65d2fe75e2ee"
             "8602d"
             "e9612bea632aeb6429eb6628ec6726ed6925ee6a24ef6c23ef6e21f06f20f1711ff1731df2741cf3761bf"
             "37819"
             "f47918f57b17f57d15f67e14f68013f78212f78410f8850ff8870ef8890cf98b0bf98c0af98e09fa9008f"
             "a9207"
             "fa9407fb9606fb9706fb9906fb9b06fb9d07fc9f07fca108fca309fca50afca60cfca80dfcaa0ffcac11f"
             "cae12"
             "fcb014fcb216fcb418fbb61afbb81dfbba1ffbbc21fbbe23fac026fac228fac42afac62df9c72ff9c932f"
             "9cb35"
             "f8cd37f8cf3af7d13df7d340f6d543f6d746f5d949f5db4cf4dd4ff4df53f4e156f3e35af3e55df2e661f"
             "2e865"
             "f2ea69f1ec6df1ed71f1ef75f1f179f2f27df2f482f3f586f3f68af4f88ef5f992f6fa96f8fb9af9fc9df"
             "afda1"
             "fcffa4";
    case Preset::Plasma:
      // The hex digits a to f are in lower case here as in the other tables. Keep that in a
      // replacement, so that plain text searches and comparisons between tables go on working.
      return "0d088710078813078916078a19068c1b068d1d068e20068f2206902406912605912805922a05932c05942"
             "e0595"
             "2f059631059733059735049837049938049a3a049a3c049b3e049c3f049c41049d43039e44039e46039f4"
             "8039f"
             "4903a04b03a14c02a14e02a25002a25102a35302a35502a45601a45801a45901a55b01a55c01a65e01a66"
             "001a6"
             "6100a76300a76400a76600a76700a86900a86a00a86c00a86e00a86f00a87100a87201a87401a87501a87"
             "701a8"
             "7801a87a02a87b02a87d03a87e03a88004a88104a78305a78405a78606a68707a68808a68a09a58b0aa58"
             "d0ba5"
             "8e0ca48f0da4910ea3920fa39410a29511a19613a19814a099159f9a169f9c179e9d189d9e199da01a9ca"
             "11b9b"
             "a21d9aa31e9aa51f99a62098a72197a82296aa2395ab2494ac2694ad2793ae2892b02991b12a90b22b8fb"
             "32c8e"
             "b42e8db52f8cb6308bb7318ab83289ba3388bb3488bc3587bd3786be3885bf3984c03a83c13b82c23c81c"
             "33d80"
             "c43e7fc5407ec6417dc7427cc8437bc9447aca457acb4679cc4778cc4977cd4a76ce4b75cf4c74d04d73d"
             "14e72"
             "d24f71d35171d45270d5536fd5546ed6556dd7566cd8576bd9586ada5a6ada5b69db5c68dc5d67dd5e66d"
             "e5f65"
             "de6164df6263e06363e16462e26561e26660e3685fe4695ee56a5de56b5de66c5ce76e5be76f5ae87059e"
             "97158"
             "e97257ea7457eb7556eb7655ec7754ed7953ed7a52ee7b51ef7c51ef7e50f07f4ff0804ef1814df1834cf"
             "2844b"
             "f3854bf3874af48849f48948f58b47f58c46f68d45f68f44f79044f79143f79342f89441f89540f9973ff"
             "9983e"
             "f99a3efa9b3dfa9c3cfa9e3bfb9f3afba139fba238fca338fca537fca636fca835fca934fdab33fdac33f"
             "dae32"
             "fdaf31fdb130fdb22ffdb42ffdb52efeb72dfeb82cfeba2cfebb2bfebd2afebe2afec029fdc229fdc328f"
             "dc527"
             "fdc627fdc827fdca26fdcb26fccd25fcce25fcd025fcd225fbd324fbd524fbd724fad824fada24f9dc24f"
             "9dd25"
             "f8df25f8e125f7e225f7e425f6e626f6e826f5e926f5eb27f4ed27f3ee27f3f027f2f227f1f426f1f525f"
             "0f724"
             "f0f921";
    // Unlike the schemes, these cases don't follow the order of the enum, where Cividis comes
    // before the other five. The switch selects by value, so the position of a case has no effect
    // on the result.
    case Preset::Cividis:
      return "00224e00234f00245100255300255400265600275800285900285b00295d002a5f002a61002b62002c640"
             "02c66"
             "002d68002e6a002e6c002f6d00306f0030700031700031710132710533710833700c34700f35701235701"
             "43670"
             "16377018376f1a386f1c396f1e3a6f203a6f213b6e233c6e243c6e263d6e273e6e293f6e2a3f6d2b406d2"
             "d416d"
             "2e416d2f426d31436d32436d33446d34456c35456c36466c38476c39486c3a486c3b496c3c4a6c3d4a6c3"
             "e4b6c"
             "3f4c6c404c6c414d6c424e6c434e6c444f6c45506c46516c47516c48526c49536c4a536c4b546c4c556c4"
             "d556c"
             "4e566c4f576c50576c51586d52596d535a6d545a6d555b6d555c6d565c6d575d6d585e6d595e6e5a5f6e5"
             "b606e"
             "5c616e5d616e5e626e5e636f5f636f60646f61656f62656f636670646770656870656870666970676a716"
             "86a71"
             "696b716a6c716b6d726c6d726c6e726d6f726e6f736f70737071737172747272747273747374757474757"
             "57575"
             "7676767777767777777878777979777a7a787b7a787c7b787d7c787e7c787e7d787f7e78807f78817f788"
             "28079"
             "8381798482798582798683798784788885788985788a86788b87788c88788d88788e89788f8a78908b789"
             "18b78"
             "928c78928d78938e78948e77958f779690779791779892779992779a93769b94769c95769d95769e96769"
             "f9775"
             "a09875a19975a29975a39a74a49b74a59c74a69c74a79d73a89e73a99f73aaa073aba072aca172ada272a"
             "ea371"
             "afa471b0a571b1a570b3a670b4a76fb5a86fb6a96fb7a96eb8aa6eb9ab6dbaac6dbbad6dbcae6cbdae6cb"
             "eaf6b"
             "bfb06bc0b16ac1b26ac2b369c3b369c4b468c5b568c6b667c7b767c8b866c9b965cbb965ccba64cdbb63c"
             "ebc63"
             "cfbd62d0be62d1bf61d2c060d3c05fd4c15fd5c25ed6c35dd7c45cd9c55cdac65bdbc75adcc859ddc858d"
             "ec958"
             "dfca57e0cb56e1cc55e2cd54e4ce53e5cf52e6d051e7d150e8d24fe9d34eead34cebd44bedd54aeed649e"
             "fd748"
             "f0d846f1d945f2da44f3db42f5dc41f6dd3ff7de3ef8df3cf9e03afbe138fce236fde334fee434fee535f"
             "ee636"
             "fee838";
    case Preset::Turbo:
      // With 256 colours there are 255 steps from the first to the last, and no colour sits
      // exactly in the middle: position 0.5 falls at 127.5, between colours 127 and 128. The
      // schemes differ in this, as their odd counts do have a middle colour.
      return "30123b32154333184a341b51351e5836215f37246638276d392a733a2d793b2f803c32863d358b3e38913"
             "f3b97"
             "3f3e9c4040a24143a74146ac4249b1424bb5434eba4451bf4454c34456c74559cb455ccf455ed34661d64"
             "664da"
             "4666dd4669e0466be3476ee64771e94773eb4776ee4778f0477bf2467df44680f64682f84685fa4687fb4"
             "58afc"
             "458cfd448ffe4391fe4294ff4196ff4099ff3e9bfe3d9efe3ba0fd3aa3fc38a5fb37a8fa35abf833adf73"
             "1aff5"
             "2fb2f42eb4f22cb7f02ab9ee28bceb27bee925c0e723c3e422c5e220c7df1fc9dd1ecbda1ccdd81bd0d51"
             "ad2d2"
             "1ad4d019d5cd18d7ca18d9c818dbc518ddc218dec018e0bd19e2bb19e3b91ae4b61ce6b41de7b21fe9af2"
             "0eaac"
             "22ebaa25eca727eea42aefa12cf09e2ff19b32f29835f39438f4913cf58e3ff68a43f78746f8844af8804"
             "ef97d"
             "52fa7a55fa7659fb735dfc6f61fc6c65fd6969fd666dfe6271fe5f75fe5c79fe597dff5680ff5384ff518"
             "8ff4e"
             "8bff4b8fff4992ff4796fe4499fe429cfe409ffd3fa1fd3da4fc3ca7fc3aa9fb39acfb38affa37b1f936b"
             "4f836"
             "b7f735b9f635bcf534bef434c1f334c3f134c6f034c8ef34cbed34cdec34d0ea34d2e935d4e735d7e535d"
             "9e436"
             "dbe236dde037dfdf37e1dd37e3db38e5d938e7d739e9d539ebd339ecd13aeecf3aefcd3af1cb3af2c93af"
             "4c73a"
             "f5c53af6c33af7c13af8be39f9bc39faba39fbb838fbb637fcb336fcb136fdae35fdac34fea933fea732f"
             "ea431"
             "fea130fe9e2ffe9b2dfe992cfe962bfe932afe9029fd8d27fd8a26fc8725fc8423fb8122fb7e21fa7b1ff"
             "9781e"
             "f9751df8721cf76f1af66c19f56918f46617f36315f26014f15d13f05b12ef5811ed5510ec530feb500ee"
             "a4e0d"
             "e84b0ce7490ce5470be4450ae2430ae14109df3f08dd3d08dc3b07da3907d83706d63506d43305d23105d"
             "02f05"
             "ce2d04cc2b04ca2a04c82803c52603c32503c12302be2102bc2002b91e02b71d02b41b01b21a01af1801a"
             "c1701"
             "a91601a71401a41301a112019e10019b0f01980e01950d01920b018e0a018b09028808028507028106027"
             "e0502"
             "7a0403";
    // Reached by all the schemes of brewer_scheme as well as by presets without any table. An
    // empty view here therefore doesn't mean that the preset is invalid, only that its colours are
    // not held as one of these six tables.
    default:
      return {};
  }
}

}  // namespace color_gradient
